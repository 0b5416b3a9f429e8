// The seeded demo run headless by the vendalo executable in each of its
// languages (--lang): the menu's status line gives today's date in the
// language's order, the item maintenance shows its mode text in the
// language, its delete question box has the language's caption, question
// and buttons, the application's calculation file, run by the ready event,
// already sees the language's month names, and F1 on the main menu and on
// the code fields of the customer and item forms shows the page of the help
// file's language variant, every line of it whole on one row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/latin1_utf8.h"
#include "platform/temp_folder.h"
#include "shell/demo_run.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

struct Language {
  const char* code;
  const char* caption;      // message 0014, the question box's caption
  const char* question;     // message 0025
  const char* buttons;      // the button row, Yes focused
  const char* editing;      // the mode text of editing (message 0027, item 4)
  const char* long_date;    // 20241231 in date form 4
  bool day_first;           // the status line's date order
  const char* help_title;   // section 1 of the help file's language variant
  const char* help_line;    // and a line of its text
  const char* customer_help;  // the title of the customer code's help (section 0501)
  const char* item_help;      // the title of the item code's help (section 0601)
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

constexpr Language kLanguages[] = {
    {"EN", "Information Request", "Delete Record(s)?", ">  Yes   <  [   No   ]",
     "Editing [PgDn/PgUp]", "December 31,2024", false, "Vendalo: the main menu",
     "Sales: orders, customers and the order list.", "Customers: the form and the code",
     "Items: the form and the code"},
    {"ES", "Información", "¿Borrar registro(s)?", ">   Sí   <  [   No   ]",
     "Edición [AvPág/RePág]", "31 de diciembre de 2024", true, "Vendalo: el menú principal",
     "Sales: pedidos, clientes y la lista de pedidos.",
     "Clientes: el formulario y el código", "Artículos: el formulario y el código"},
    {"FR", "Information", "Supprimer le(s) enregistrement(s) ?", ">  Oui   <  [  Non   ]",
     "Modification [PgSuiv/PgPréc]", "31 décembre 2024", true, "Vendalo : le menu principal",
     "Sales : commandes, clients et liste des commandes.",
     "Clients : le formulaire et le code", "Articles : le formulaire et le code"},
    {"DE", "Information", "Datensatz/Datensätze löschen?", ">   Ja   <  [  Nein  ]",
     "Bearbeiten [BildAb/BildAuf]", "31. Dezember 2024", false, "Vendalo: das Hauptmenü",
     "Sales: Aufträge, Kunden und die Auftragsliste.", "Kunden: Maske und Kundennummer",
     "Artikel: Maske und Artikelnummer"},
    {"IT", "Informazione", "Eliminare i record?", ">   Sì   <  [   No   ]",
     "Modifica [PagGiù/PagSu]", "31 dicembre 2024", true, "Vendalo: il menu principale",
     "Sales: ordini, clienti e l'elenco degli ordini.", "Clienti: il modulo e il codice",
     "Articoli: il modulo e il codice"},
};

// Today as the status line shows it (date form 1): two digits each, the
// day and the month in the language's order.
std::string Today(bool day_first) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char out[16];
  const int first = day_first ? local.tm_mday : local.tm_mon + 1;
  const int second = day_first ? local.tm_mon + 1 : local.tm_mday;
  std::snprintf(out, sizeof out, "%02d-%02d-%02d", first % 100, second % 100,
                (local.tm_year + 1900) % 100);
  return out;
}

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// The text lines of a section of a help file (UTF-8, CR LF), its title
// line left out; a section number alone is an empty line.
std::vector<std::string> SectionText(const std::string& file, const std::string& section) {
  std::vector<std::string> lines;
  bool title = true;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    if (line != section && line.rfind(section + " ", 0) != 0) continue;
    if (!title)
      lines.push_back(line.size() > section.size() ? line.substr(section.size() + 1) : "");
    title = false;
  }
  return lines;
}

// Whether the help page of `section` shows every line of its text whole on
// one row of the screen at the top or at the end of the page (a line too
// long for the window would be wrapped onto two rows), and a page that
// scrolls counts as many lines as the file holds.
::testing::AssertionResult ShowsWhole(const std::string& file, const std::string& section,
                                      const std::string& top, const std::string& end) {
  const std::vector<std::string> lines = SectionText(file, section);
  if (lines.empty()) return ::testing::AssertionFailure() << "no section " << section;
  for (const std::string& line : lines)
    if (!Shows(top, line) && !Shows(end, line))
      return ::testing::AssertionFailure() << "section " << section << " cut: " << line << "\n"
                                           << top << end;
  const std::string count = " of " + std::to_string(lines.size()) + "  PgUp/PgDn";
  if (!Shows(top, "Esc closes") && !Shows(top, count))
    return ::testing::AssertionFailure() << "section " << section << " not in "
                                         << lines.size() << " lines\n" << top;
  return ::testing::AssertionSuccess();
}

class VendaloLanguageRun : public ::testing::TestWithParam<Language> {
 protected:
  // One seeded demo for the suite; each run works on a copy of it.
  static void SetUpTestSuite() {
    seeded_ = new TempFolder;
    seed_output_ = testing_support::SeedDemo(seeded_->path());
  }
  static void TearDownTestSuite() {
    delete seeded_;
    seeded_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(seed_output_.find("(all sound)"), std::string::npos) << seed_output_;
    root = tmp / "demo";
    std::filesystem::copy(seeded_->path(), root, std::filesystem::copy_options::recursive);
  }

  // Runs the demo in the parameter's language; the exit code.
  int Run(const std::string& keys) {
    return testing_support::RunDemo(root, keys, GetParam().code, tmp.path());
  }

  static TempFolder* seeded_;
  static std::string seed_output_;
  TempFolder tmp;
  std::string root;
};

TempFolder* VendaloLanguageRun::seeded_ = nullptr;
std::string VendaloLanguageRun::seed_output_;

TEST_P(VendaloLanguageRun, MenusMaintenanceBoxesAndDatesSpeakTheLanguage) {
  const Language& l = GetParam();
  // The application's calculation file writes what a date looks like when
  // the ready event runs it.
  tmp.Put("demo/ORCLCUSR.DAT", "WRITE('\\month.txt';65533;FN$DATE(20241231;4))\r\n");
  // Stock, Items, the first record, F8 Delete, No.
  const std::string before = Today(l.day_first);
  const int code = Run("screen:" + (tmp / "menu.txt") + " <Down> <Enter> <Enter> <PgDn> screen:" +
                       (tmp / "edit.txt") + " <F8> screen:" + (tmp / "box.txt") + " answer:N");
  const std::string after = Today(l.day_first);
  EXPECT_EQ(code, 0) << tmp.Get("err.txt");

  const std::string menu = tmp.Get("menu.txt");
  EXPECT_TRUE(Shows(menu, "Vendalo  |  " + before) || Shows(menu, "Vendalo  |  " + after))
      << before << "\n" << menu;
  const std::string edit = tmp.Get("edit.txt");
  EXPECT_TRUE(Shows(edit, l.editing)) << edit;
  const std::string box = tmp.Get("box.txt");
  EXPECT_TRUE(Shows(box, std::string("= ") + l.caption + " =")) << box;
  EXPECT_TRUE(Shows(box, l.question)) << box;
  EXPECT_TRUE(Shows(box, l.buttons)) << box;
  EXPECT_EQ(Latin1ToUtf8(tmp.Get("demo/month.txt")), l.long_date);
}

TEST_P(VendaloLanguageRun, F1ShowsTheHelpPagesOfTheLanguage) {
  const Language& l = GetParam();
  // F1 on the main menu, Esc closes the page; then Stock, Items and F1 on
  // the code field, End shows the end of its page.
  int code = Run("<F1> screen:" + (tmp / "menu.txt") +
                 " <Esc> <Down> <Enter> <Enter> <F1> screen:" + (tmp / "item.txt") +
                 " <End> screen:" + (tmp / "item-end.txt"));
  EXPECT_EQ(code, 0) << tmp.Get("err.txt");
  // Sales, Customers and F1 on the code field.
  code = Run("<Enter> <Down> <Enter> <F1> screen:" + (tmp / "customer.txt") + " <End> screen:" +
             (tmp / "customer-end.txt"));
  EXPECT_EQ(code, 0) << tmp.Get("err.txt");

  const std::string menu = tmp.Get("menu.txt");
  EXPECT_TRUE(Shows(menu, l.help_title)) << menu;
  EXPECT_TRUE(Shows(menu, l.help_line)) << menu;
  const std::string item = tmp.Get("item.txt");
  EXPECT_TRUE(Shows(item, l.item_help)) << item;
  const std::string customer = tmp.Get("customer.txt");
  EXPECT_TRUE(Shows(customer, l.customer_help)) << customer;

  // The run's own variant of the help file, as the pages show it.
  std::string suffix = l.code;
  for (char& c : suffix) c = static_cast<char>(c - 'A' + 'a');
  const std::string help = Latin1ToUtf8(tmp.Get("demo/ORHELP_" + suffix + ".HLP"));
  EXPECT_TRUE(ShowsWhole(help, "01", menu, menu));
  EXPECT_TRUE(ShowsWhole(help, "0501", customer, tmp.Get("customer-end.txt")));
  EXPECT_TRUE(ShowsWhole(help, "0601", item, tmp.Get("item-end.txt")));
}

INSTANTIATE_TEST_SUITE_P(DemoLanguages, VendaloLanguageRun, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace vendalo
