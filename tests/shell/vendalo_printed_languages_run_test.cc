// The demo's printed documents in each language (--lang), headless: an
// order captured in Sales > Orders prints its invoice, Sales prints the
// order list and Reports the customer list and the item list, with the headings of the
// language's text file (ORTXT_XX.DAT, run by the ready event through
// ORCLCFIX.DAT) and the numbers in the language's settings; English is
// the templates' own text.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "platform/latin1_utf8.h"
#include "shell/demo_run.h"

namespace vendalo {
namespace {

struct Printed {
  const char* code;
  const char* invoice;    // the invoice of the order below, UTF-8
  const char* customers;  // the head of the customer list
  const char* items;      // the head of the item list
  const char* orders;     // the head of the order list
  const char* orders_total;  // and its total line
};
void PrintTo(const Printed& p, std::ostream* os) { *os << p.code; }

constexpr Printed kPrinted[] = {
    {"EN",
     "INVOICE A00009\r\n"
     "Date: 20250105\r\n"
     "Customer: C002   Kiosk Mar           \r\n"
     "\r\n"
     "Item          Qty     Price      Amount\r\n"
     "PEN            3      1.50        4.50\r\n"
     "\r\n"
     "Total                             4.50\r\n",
     "CUSTOMER LIST\r\n\r\nCode   Name                           City\r\n",
     "ITEM LIST\r\n\r\nCode     Name                             Stock\r\n",
     "ORDER LIST\r\n\r\nOrder  Date     Cust.        Total\r\n", "Total                        52.40\r\n"},
    {"ES",
     "FACTURA A00009\r\n"
     "Fecha: 20250105\r\n"
     "Cliente: C002   Kiosk Mar           \r\n"
     "\r\n"
     "Artículo    Cant.    Precio     Importe\r\n"
     "PEN            3      1,50        4,50\r\n"
     "\r\n"
     "Total                             4,50\r\n",
     "LISTA DE CLIENTES\r\n\r\nCódigo Nombre                         Localidad\r\n",
     "LISTA DE ARTÍCULOS\r\n\r\nCódigo   Descripción                      Stock\r\n",
     "LISTA DE PEDIDOS\r\n\r\nPedido Fecha    Cli.         Total\r\n", "Total                        52,40\r\n"},
    {"FR",
     "FACTURE A00009\r\n"
     "Date : 20250105\r\n"
     "Client : C002   Kiosk Mar           \r\n"
     "\r\n"
     "Article       Qté      Prix     Montant\r\n"
     "PEN            3      1,50        4,50\r\n"
     "\r\n"
     "Total                             4,50\r\n",
     "LISTE DES CLIENTS\r\n\r\nCode   Nom                            Ville\r\n",
     "LISTE DES ARTICLES\r\n\r\nCode     Désignation                      Stock\r\n",
     "LISTE DES COMMANDES\r\n\r\nCde    Date     Client       Total\r\n", "Total                        52,40\r\n"},
    {"DE",
     "RECHNUNG A00009\r\n"
     "Datum: 20250105\r\n"
     "Kunde: C002   Kiosk Mar           \r\n"
     "\r\n"
     "Artikel     Menge     Preis      Betrag\r\n"
     "PEN            3      1,50        4,50\r\n"
     "\r\n"
     "Summe                             4,50\r\n",
     "KUNDENLISTE\r\n\r\nKd.Nr. Name                           Ort\r\n",
     "ARTIKELLISTE\r\n\r\nArt.-Nr. Bezeichnung                    Bestand\r\n",
     "AUFTRAGSLISTE\r\n\r\nAuftr. Datum    Kunde        Summe\r\n", "Summe                        52,40\r\n"},
    {"IT",
     "FATTURA A00009\r\n"
     "Data: 20250105\r\n"
     "Cliente: C002   Kiosk Mar           \r\n"
     "\r\n"
     "Articolo      Qtà    Prezzo     Importo\r\n"
     "PEN            3      1,50        4,50\r\n"
     "\r\n"
     "Totale                            4,50\r\n",
     "ELENCO CLIENTI\r\n\r\nCodice Nome                           Città\r\n",
     "ELENCO ARTICOLI\r\n\r\nCodice   Descrizione                      Giac.\r\n",
     "ELENCO ORDINI\r\n\r\nOrdine Data     Cli.        Totale\r\n", "Totale                       52,40\r\n"},
};

// A seeded demo run headless in a language.
class PrintedRun : public testing_support::DemoRun {
 protected:
  // The head of a printed file of My Documents, in UTF-8.
  std::string PrintedHead(const std::string& name, std::size_t size) {
    return Latin1ToUtf8(Device("My Documents/" + name)).substr(0, size);
  }
};

class VendaloPrintedLanguages : public PrintedRun, public ::testing::WithParamInterface<Printed> {};

// Sales > Orders: order A00009 of customer C002 with one line of three
// pens, confirmed from the summary (the invoice is printed then); Sales >
// Order list; back to the main menu; Reports > Customer list, then
// Reports > Item list.
constexpr const char kOrderAndLists[] =
    "<Enter> <Enter>\n"
    "A00009<Tab>20250105<Tab>C002<Tab>\n"
    "PEN<Tab>3<Tab><Tab>\n"
    "<PgDn>\n"
    "<PgDn>\n"
    "<Esc> <Down*2> <Enter> <Esc>\n"
    "<Down*2> <Enter> <Enter> <Down*2> <Enter> <Esc> <Esc>\n";

TEST_P(VendaloPrintedLanguages, TheInvoiceAndTheListsCarryTheLanguagesHeadings) {
  const Printed& p = GetParam();
  ASSERT_EQ(Run(kOrderAndLists, p.code), 0) << err;
  EXPECT_EQ(err, "");
  const std::string invoice = p.invoice, customers = p.customers, items = p.items;
  // The invoice is fed to the end of its page after the total.
  EXPECT_EQ(PrintedHead("invoice.txt", invoice.size()), invoice);
  EXPECT_EQ(PrintedHead("customers.txt", customers.size()), customers);
  EXPECT_EQ(PrintedHead("items.txt", items.size()), items);
  // The order list sums the totals of the five orders.
  const std::string orders = p.orders;
  EXPECT_EQ(PrintedHead("orderlist.txt", orders.size()), orders);
  EXPECT_NE(Latin1ToUtf8(Device("My Documents/orderlist.txt")).find(p.orders_total),
            std::string::npos)
      << Latin1ToUtf8(Device("My Documents/orderlist.txt"));
}

INSTANTIATE_TEST_SUITE_P(Demo, VendaloPrintedLanguages, ::testing::ValuesIn(kPrinted),
                         [](const ::testing::TestParamInfo<Printed>& info) {
                           return std::string(info.param.code);
                         });

// A text the language's file leaves out prints the template's English
// text; the numbers still follow the language.
TEST_F(PrintedRun, ATextTheLanguageFileLacksFallsBackToTheTemplatesEnglish) {
  std::ofstream(root / "ORTXT_ES.DAT", std::ios::binary) << "TXINVOICE$='FACTURA'\r\n";
  ASSERT_EQ(Run(kOrderAndLists, "ES"), 0) << err;
  const std::string head =
      "FACTURA A00009\r\n"
      "Date: 20250105\r\n"
      "Customer: C002   Kiosk Mar           \r\n"
      "\r\n"
      "Item          Qty     Price      Amount\r\n"
      "PEN            3      1,50        4,50\r\n";
  EXPECT_EQ(PrintedHead("invoice.txt", head.size()), head);
}

}  // namespace
}  // namespace vendalo
