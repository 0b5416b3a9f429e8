// The name index of the variable store against the name lists themselves:
// whatever happens to the lists (creation, scope roll-back, arrays, a
// program writing list 12 by number, a full memory block table), a lookup
// must give the position the list gives and the value last assigned.
#include "lang/variable_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/list_ops.h"
#include "lang/array_variables.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "lang/variable_test_support.h"

namespace vendalo {
namespace {

// Element of list 12 for a name.
std::uint16_t ListOf(const std::string& name) {
  switch (KindOfName(TextValue::Of(name))) {
    case varkind::kInteger: return varlist::kIntegerNames;
    case varkind::kNumber: return varlist::kNumberNames;
    case varkind::kText: return varlist::kTextNames;
    default: return varlist::kArrayNames;
  }
}

class VariableIndexTest : public VariablesTest {
 protected:
  // The index found by walking the list, as the store did before it had
  // an index.
  std::uint16_t Walked(const std::string& name) {
    std::uint16_t f = ListFind(rt.strings().Get(strlist::kVariableNames, ListOf(name)),
                               TextValue::Of(name), ',');
    return f ? static_cast<std::uint16_t>(f - 1) : kNoVariable;
  }
  void ExpectFoundAsWalked(const std::string& name) {
    EXPECT_EQ(FindVariable(rt, TextValue::Of(name)).index, Walked(name)) << name;
  }
  // A value per kind: numbers scaled, texts, arrays through element 1.
  void Put(const std::string& name, std::int32_t v) {
    ResultMark mark(rt.results());
    if (ListOf(name) == varlist::kArrayNames) {
      if (!FindArray(rt, TextValue::Of(name))) {
        const std::int32_t bounds[] = {3};
        ASSERT_EQ(DimensionArray(rt, TextValue::Of(name), bounds, varkind::kNumber), 0) << name;
      }
      const std::int32_t subs[] = {1};
      ASSERT_LT(AssignElement(rt, TextValue::Of(name), subs, rt.results().PushNumber(v)), 128);
    } else if (ListOf(name) == varlist::kTextNames) {
      ASSERT_EQ(SetText(name.c_str(), std::to_string(v).c_str()), 0) << name;
    } else {
      ASSERT_EQ(SetNum(name.c_str(), v * 100), 0) << name;
    }
  }
  // The value as Put stored it; -1 for a variable that does not exist.
  std::int32_t Got(const std::string& name) {
    if (ListOf(name) == varlist::kArrayNames) {
      if (!FindArray(rt, TextValue::Of(name))) return -1;
      ResultMark mark(rt.results());
      const std::int32_t subs[] = {1};
      EXPECT_EQ(ReadElement(rt, TextValue::Of(name), subs), 0) << name;
      return ResultStack::AsNumber(rt.results().TopText());
    }
    if (FindVariable(rt, TextValue::Of(name)).index == kNoVariable) return -1;
    if (ListOf(name) == varlist::kTextNames) return std::stoi(Text(name.c_str()));
    return Num(name.c_str()) / 100;
  }
};

TEST_F(VariableIndexTest, CreatedRolledBackAndCreatedAgain) {
  // One name of each kind, with a global of the same kind created before
  // the mark so that the local ones do not stand first in their lists.
  const std::vector<std::string> locals = {"L", "X#", "T$", "LA#("};
  for (const char* global : {"G", "G#", "G$", "GA#("}) Put(global, 7);
  VariableScopeMark mark = TakeVariableScopeMark(rt);
  for (const auto& name : locals) Put(name, 1);
  std::vector<std::uint16_t> first;
  for (const auto& name : locals) first.push_back(FindVariable(rt, TextValue::Of(name)).index);

  ASSERT_EQ(RollBackVariables(rt, mark), 0);
  for (const auto& name : locals) {
    EXPECT_EQ(FindVariable(rt, TextValue::Of(name)).index, kNoVariable) << name;
    EXPECT_EQ(Got(name), -1) << name;
  }
  // Created again, in the opposite order: each takes the next free index of
  // its list and reads the new value.
  for (auto it = locals.rbegin(); it != locals.rend(); ++it) Put(*it, 2);
  for (std::size_t i = 0; i < locals.size(); ++i) {
    EXPECT_EQ(FindVariable(rt, TextValue::Of(locals[i])).index, first[i]) << locals[i];
    EXPECT_EQ(Got(locals[i]), 2) << locals[i];
    ExpectFoundAsWalked(locals[i]);
  }
  for (const char* global : {"G", "G#", "G$", "GA#("}) EXPECT_EQ(Got(global), 7) << global;
}

TEST_F(VariableIndexTest, NamesWrittenIntoList12ByNumberAreFound) {
  // A program may set list 12 directly (the _$ built-in); the lookup follows
  // the list, even when the new text is as long as the old one.
  Put("AB#", 1);
  Put("CD#", 2);
  ASSERT_EQ(FindVariable(rt, "CD#"_tv).index, 1);
  ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, varlist::kNumberNames, "CD#,AB#"_tv), 0);
  EXPECT_EQ(FindVariable(rt, "CD#"_tv).index, 0);
  EXPECT_EQ(FindVariable(rt, "AB#"_tv).index, 1);
  // A name written twice is found at its first place, as a walk finds it.
  ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, varlist::kNumberNames, "CD#,AB#,CD#"_tv), 0);
  EXPECT_EQ(FindVariable(rt, "CD#"_tv).index, 0);
  ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, varlist::kNumberNames, "EF#"_tv), 0);
  EXPECT_EQ(FindVariable(rt, "AB#"_tv).index, kNoVariable);
  Put("GH#", 3);
  EXPECT_EQ(FindVariable(rt, "GH#"_tv).index, 1);
  EXPECT_EQ(NameList(varlist::kNumberNames), "EF#,GH#");
}

// A random run of assignments, nested scopes with roll-backs, arrays and
// rewrites of list 12, over enough names that the tables grow, checked
// against a model of which variables exist and what they hold.
TEST_F(VariableIndexTest, AgreesWithTheListsThroughARandomRun) {
  std::vector<std::string> pool;
  for (int i = 0; i < 160; ++i) pool.push_back("V" + std::to_string(i));
  for (int i = 0; i < 60; ++i) {
    pool.push_back("N" + std::to_string(i) + "#");
    pool.push_back("T" + std::to_string(i) + "$");
  }
  for (int i = 0; i < 12; ++i) pool.push_back("A" + std::to_string(i) + "#(");
  pool.push_back("_USER02");  // a system variable: never rolled back

  std::mt19937 rng(20240611);
  std::map<std::string, std::int32_t> model = {{"_USER02", 0}};
  struct Scope {
    VariableScopeMark mark;
    std::map<std::string, std::int32_t> before;
  };
  std::vector<Scope> scopes;
  for (int step = 0; step < 3000; ++step) {
    const unsigned pick = rng() % 100;
    if (pick < 70) {
      const std::string& name = pool[rng() % pool.size()];
      const std::int32_t v = static_cast<std::int32_t>(rng() % 300);
      Put(name, v);
      model[name] = v;
    } else if (pick < 80 && scopes.size() < 6) {
      scopes.push_back({TakeVariableScopeMark(rt), model});
    } else if (pick < 92 && !scopes.empty()) {
      ASSERT_EQ(RollBackVariables(rt, scopes.back().mark), 0);
      // Variables created inside the scope are gone; the others keep any
      // value assigned inside it.
      const auto& before = scopes.back().before;
      for (auto it = model.begin(); it != model.end();)
        it = before.count(it->first) || it->first[0] == '_' ? std::next(it) : model.erase(it);
      scopes.pop_back();
    } else if (pick < 96) {
      // A program rewriting a list with its own text (the change count
      // moves, the names stay).
      const std::uint16_t e = static_cast<std::uint16_t>(rng() % 4);
      const std::string same = NameList(e);
      ASSERT_EQ(rt.strings().Set(strlist::kVariableNames, e, TextValue::Of(same)), 0);
    } else {
      const std::string& name = pool[rng() % pool.size()];
      ExpectFoundAsWalked(name);
    }
    const std::string& probe = pool[rng() % pool.size()];
    ExpectFoundAsWalked(probe);
    const auto it = model.find(probe);
    ASSERT_EQ(Got(probe), it == model.end() ? -1 : it->second) << probe << " at step " << step;
  }
  for (const auto& name : pool) {
    ExpectFoundAsWalked(name);
    const auto it = model.find(name);
    EXPECT_EQ(Got(name), it == model.end() ? -1 : it->second) << name;
  }
}

std::uint16_t LiveIndexBlocks(Runtime& rt) {
  std::uint16_t n = 0;
  const MemoryBlocks::Entry* e = rt.blocks().entries();
  for (std::uint16_t i = 0; i < rt.blocks().configured_capacity(); ++i)
    n += e[i].block && e[i].owner == owner::kVariableIndex;
  return n;
}

TEST(VariableIndexMemory, NearlyFullBlockTableIsLeftToTheStores) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  // Leave a few entries: enough for the registry and the integers (which
  // need one more while they grow), too few for the index to take one.
  std::vector<void*> filler;
  while (void* b = rt.blocks().Allocate(owner::kSortHandle, 8, 0)) filler.push_back(b);
  ASSERT_GE(filler.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(rt.blocks().Free(owner::kSortHandle, filler.back()), 0);
    filler.pop_back();
  }
  ASSERT_EQ(CreateVariables(rt), 0);
  EXPECT_EQ(LiveIndexBlocks(rt), 0);
  EXPECT_EQ(FindVariable(rt, "_PRECIS"_tv).index, sysvar::kPrecis);
  {
    ResultMark mark(rt.results());
    ASSERT_EQ(AssignVariable(rt, "Q"_tv, rt.results().PushNumber(500)), 0);
  }
  EXPECT_EQ(FindVariable(rt, "Q"_tv).index, sysvar::kTotal);
  EXPECT_EQ(FindVariable(rt, "R"_tv).index, kNoVariable);

  // With room again, a new start builds the index and finds the same.
  for (void* b : filler) ASSERT_EQ(rt.blocks().Free(owner::kSortHandle, b), 0);
  ASSERT_EQ(ReleaseVariables(rt), 0);
  ASSERT_EQ(CreateVariables(rt), 0);
  EXPECT_EQ(FindVariable(rt, "_USER03"_tv).index, sysvar::kUser03);
  EXPECT_EQ(LiveIndexBlocks(rt), 1);
  EXPECT_EQ(ReleaseVariables(rt), 0);
  EXPECT_EQ(rt.ReleaseCoreStores(), 0);
}

}  // namespace
}  // namespace vendalo
