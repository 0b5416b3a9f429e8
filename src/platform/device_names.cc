/*
 * Turns device names into lists of folded components and compares names without regard to the case
 * of A-Z. Splitting drops the drive part first, then walks the rest once, resolving "." and ".."
 * as it goes and folding each component it keeps. Wildcard matching runs a glob over the whole
 * name, with a second try for patterns ending in ".*".
 */
#include "platform/device_names.h"

namespace vendalo {

namespace {

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Each replacement is one byte for one byte, so the length never changes.
std::string FoldPlatformName(std::string_view latin1) {
  std::string out(latin1);
  for (char& ch : out) {
    switch (static_cast<unsigned char>(ch)) {
      case 0xE1: ch = 'a'; break;
      case 0xE9: ch = 'e'; break;
      case 0xED: ch = 'i'; break;
      case 0xF3: ch = 'o'; break;
      case 0xFA: ch = 'u'; break;
      case 0xF1: ch = 'n'; break;
      case 0xD1: ch = 'N'; break;
      default: break;
    }
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

namespace {

// Iterative glob with one back-track point for the last '*' seen.
bool Glob(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    // The star is tested before the literal comparison, so a '*' in the pattern stays a wildcard
    // even where the name itself holds a '*'. It first matches nothing.
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() &&
               (p[pi] == '?' || Lower(static_cast<unsigned char>(p[pi])) ==
                                    Lower(static_cast<unsigned char>(s[si])))) {
      ++pi;
      ++si;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. With
      // "a*bc" and "abbc", the first try fails at the second b; the star then takes the first b
      // and "bc" matches the rest.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

PlatformError SplitDeviceName(std::string_view name, std::vector<std::string>* components) {
  components->clear();
  if (name.find('\0') != std::string_view::npos) return perr::kInvalidName;
  std::size_t colon = name.find(':');
  std::size_t sep = name.find_first_of("\\/");
  // A colon after the first separator is no drive mark: "C:\x" loses "C:", while "\a:b" keeps its
  // colon.
  if (colon != std::string_view::npos && (sep == std::string_view::npos || colon < sep)) {
    name.remove_prefix(colon + 1);
  }
  std::size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && IsSeparator(name[i])) ++i;
    std::size_t start = i;
    while (i < name.size() && !IsSeparator(name[i])) ++i;
    std::string_view part = name.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to remove, so "a\..\..\b" gives just "b".
      if (!components->empty()) components->pop_back();
      continue;
    }
    components->push_back(FoldPlatformName(part));
  }
  return perr::kOk;
}

}  // namespace vendalo
