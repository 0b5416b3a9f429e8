/*
 * Holds the English message texts as a compile-time table and gives them out by number.
 * CatalogMessage turns to it last, once the loaded message file has given no text for the code and
 * the caller's code text carries no default of its own. Position alone ties a text to its code, so
 * the blank entries are placeholders: 0069 keeps "Help" at 0070, and the eight from 0102 to 0109
 * keep the report menu at 0110. Nothing here changes at run time, so a lookup depends on no load
 * order and needs neither the string area nor the result stack.
 */
#include "core/catalog_builtin.h"

namespace vendalo {

namespace {

// Indexed by message code; entry 0 is unused.  An empty entry is a code
// without a text.
constexpr TextValue kTable[kBuiltinLastCode + 1] = {
    TextValue(),
    /* 0001 */ "Unable to initialize String area"_tv,
    /* 0002 */ "Unable to Complete Initialization"_tv,
    /* 0003 */ "Memory Leaks Detected"_tv,
    /* 0004 */ "File not found:%s"_tv,
    /* 0005 */ "Process Completed Succesfully"_tv,
    /* 0006 */ "Cancelled by user"_tv,
    /* 0007 */ "No data Found"_tv,
    /* 0008 */ "Warning "_tv,
    /* 0009 */ "Error "_tv,
    /* 0010 */ "Not defined"_tv,
    /* 0011 */ "Yy,Nn"_tv,
    /* 0012 */ "Information Message"_tv,
    /* 0013 */ "Fatal Error Ocurred"_tv,
    /* 0014 */ "Information Request"_tv,
    /* 0015 */ "Permision Denied"_tv,
    /* 0016 */ "Process in progress....."_tv,
    /* 0017 */ "Bad params for screen field %s\r\n (%s)"_tv,
    /* 0018 */ "Posible loss of data. Please Confirm"_tv,
    /* 0019 */ ".,'0123456789.-D',' NY','  ,NO,YES'"_tv,
    /* 0020 */ "Cancel"_tv,
    /* 0021 */ "SQL Connection Fail"_tv,
    /* 0022 */ "File Maintenance,Data Capture"_tv,
    /* 0023 */
        "Key not Found,End of file,,,Bad Key,Repeated Key,Concurrent Change. Update canceled,Data"
        " Change. Please confirm,Passwords do not match"_tv,
    /* 0024 */ "Key Updated Canceled"_tv,
    /* 0025 */ "Delete Record(s)?"_tv,
    /* 0026 */ "View,Insert,Delete,Seek"_tv,
    /* 0027 */
        "Header Capture,Type of Document,Index search [PgDn/PgUp],Editing [PgDn/PgUp],Line editin"
        "g,Summary editing,Data saved,New,Modify,Insert Mode,Maintenance Mode,Print Disabled,Prin"
        "t Enabled,Read Only"_tv,
    /* 0028 */ "New,Top,Prev.,Next,Bottom,Search,Save,Delete"_tv,
    /* 0029 */ "Cancel,Find,Save,Insert,Del.Line,Import,Del.Doc.,Print mode"_tv,
    /* 0030 */ "Cancel,PgUp.,PgDn.,Save,Insert,Delete,Import,Mode"_tv,
    /* 0031 */ "Process not defined"_tv,
    /* 0032 */ "There are windows open (%i Screens, %i Windows)"_tv,
    /* 0033 */
        "Remember your Safety Copies\n\r\277Do you want to Close Program? (%i Screens, %i Windows"
        ")"_tv,
    /* 0034 */ "Application Selector"_tv,
    /* 0035 */
        "You must stablish configuration settings in the default folder.\r\nPlease read the docum"
        "entation"_tv,
    /* 0036 */ "%s (Unknown Application)"_tv,
    /* 0037 */ "Only available at Index area"_tv,
    /* 0038 */
        "Only available in Maintenance Mode,For appending data is recommended to use Insertion Mo"
        "de"_tv,
    /* 0039 */ "Continue?"_tv,
    /* 0040 */ "View Log?"_tv,
    /* 0041 */ "HtmlPage not defined"_tv,
    /* 0042 */ "Html Parser/Nav Error"_tv,
    /* 0043 */ "Html environ initialization Error"_tv,
    /* 0044 */ "DefParms File Load Error"_tv,
    /* 0045 */ "Parsing page Error"_tv,
    /* 0046 */ "Control Command Error"_tv,
    /* 0047 */ "Form Log failure"_tv,
    /* 0048 */ "Query Params Error"_tv,
    /* 0049 */ "Choose Selection"_tv,
    /* 0050 */ "OverWrite?"_tv,
    /* 0051 */ "Transaction Confirmation"_tv,
    /* 0052 */ "No Transaction mode defined"_tv,
    /* 0053 */ "No Transaction table defined"_tv,
    /* 0054 */ "Extern SQL table not defined"_tv,
    /* 0055 */ "Transaction Data Needed"_tv,
    /* 0056 */ "'File Name:':'A40'"_tv,
    /* 0057 */ "Transaction Bounds"_tv,
    /* 0058 */ "Import Window"_tv,
    /* 0059 */ "Deleting %s in %s,Updating %s in %s"_tv,
    /* 0060 */ "All Files (%s),%s"_tv,
    /* 0061 */ "FileStruct Files (%s),%s"_tv,
    /* 0062 */ "Screen Files (%s),%s"_tv,
    /* 0063 */ "Print Document Files (%s),%s"_tv,
    /* 0064 */ "Script Files (%s),%s"_tv,
    /* 0065 */ "AppSelect Files (%s),%s"_tv,
    /* 0066 */ "Menu Files (%s),%s"_tv,
    /* 0067 */ "PDF Files (%s),%s"_tv,
    /* 0068 */ "Text Files (%s),%s"_tv,
    /* 0069 */ TextValue(),
    /* 0070 */ "Help"_tv,
    /* 0071 */ "Help Pages"_tv,
    /* 0072 */ "Help Page not defined"_tv,
    /* 0073 */ "Untitled Window #%s"_tv,
    /* 0074 */ "Variables and Functions"_tv,
    /* 0075 */ "About Box"_tv,
    /* 0076 */ TextValue(),
    /* 0077 */ "PgUp/PgDn Avail."_tv,
    /* 0078 */ TextValue(),
    /* 0079 */ TextValue(),
    /* 0080 */ "(Bigger than),(Smaller than),(Equal to),(From),(To)  ,(No Equal to)"_tv,
    /* 0081 */ "Report Limits Capture"_tv,
    /* 0082 */ "Device Selection"_tv,
    /* 0083 */ "Speed:,Parity:,Lines:,Width:,Step:,View:"_tv,
    /* 0084 */ "No Selection done"_tv,
    /* 0085 */ "Table Selection"_tv,
    /* 0086 */ "Limit Fields Selection"_tv,
    /* 0087 */ "Relational Update"_tv,
    /* 0088 */ "Target File"_tv,
    /* 0089 */ "Relative,Secuential,Delimited,List"_tv,
    /* 0090 */ "Database access"_tv,
    /* 0091 */
        "'Host:':'A30'::%s,'Database:':'A30'::%s,'User:':'A30'::%s,'Password:':'P30'::%s,'Remembe"
        "r (Y/N):':'L1'"_tv,
    /* 0092 */ "'Host:':'A30'::%s,'Database:':'A30','User:':'A30'::'postgres','Password:':'P30'"_tv,
    /* 0093 */ "'Host:':'A30'::%s,'User:':'A30'::'postgres','Password:':'P30'"_tv,
    /* 0094 */ "'Relational Update Type:':'N1'"_tv,
    /* 0095 */ "'Target File:':'A255'::'%s','Append mode:':'L1'::'1'"_tv,
    /* 0096 */ "Fields Selection"_tv,
    /* 0097 */ "Save this Configuration?"_tv,
    /* 0098 */ "Transaction selector"_tv,
    /* 0099 */ "Update Expresion"_tv,
    /* 0100 */ "'Update Expresion:':'A256'"_tv,
    /* 0101 */ "Counted %s rows in %s"_tv,
    /* 0102 */ TextValue(),
    /* 0103 */ TextValue(),
    /* 0104 */ TextValue(),
    /* 0105 */ TextValue(),
    /* 0106 */ TextValue(),
    /* 0107 */ TextValue(),
    /* 0108 */ TextValue(),
    /* 0109 */ TextValue(),
    /* 0110 */ "'Reports','\tCreate New,[$]','\tReports,[$]%APNAME%report.ppn'"_tv,
    /* 0111 */
        "'Transactions','\tExport','\t\tRelative,[$]4','\t\tSecuential,[$]20','\t\tDelimited,[$]5"
        "2','\t\tList,[$]16404','\tImport','\t\tRelative,[$]5','\t\tSecuential,[$]21','\t\tDelimi"
        "ted,[$]53','\tIntern','\t\tCounter,[$]128','\t\tSelf Update,[$]1','\t\tRelational Update"
        ",[$]3','\t\tRelational Unupdate,[$]11','\t\tDeletion,[$]8','\tPredefinined,[$]0'"_tv,
    /* 0112 */ "Extern Program has terminated with error code %s"_tv,
    /* 0113 */ "'Document Title:':'A40','Multiline:':'L1','Avoid in Menu:':'L1'"_tv,
    /* 0114 */ "Report Selection"_tv,
    /* 0115 */ "Last session uncorrectly closed. Recovering data"_tv,
    /* 0116 */ "'New Database:':'A20'"_tv,
    /* 0117 */
        "'January,February,March,April,May,June,July,August,September,October,November,December',"
        "'[M] [D],[Y]'"_tv,
    /* 0118 */ "'Server Backup Folder:':'A50'::'%s','Lan Backup Folder:':'A50'::'%s'"_tv,
    /* 0119 */ "'Reorganization,Reorg'"_tv,
    /* 0120 */ "'Help','\tHelp,Help','\tAbout,Help About'"_tv,
    /* 0121 */ "Only Server Side Copy was done"_tv,
    /* 0122 */ TextValue(),
    /* 0123 */ TextValue(),
    /* 0124 */ TextValue(),
    /* 0125 */ TextValue(),
    /* 0126 */ TextValue(),
    /* 0127 */ TextValue(),
    /* 0128 */ TextValue(),
    /* 0129 */ TextValue(),
    /* 0130 */ "Exit,Print,Save"_tv,
};

}  // namespace

// Returns the table entry as it is written: a %s or %i is still unfilled, and comma lists, quoted
// field descriptions and tabs are still unsplit. The order inside such a list matters as much as
// the order of the table; in 0023 the two blank items after "End of file" make "Bad Key" the fifth
// item. Long texts are adjacent literals joined at compile time, often broken in mid-word, so a
// space added at a break would show up in the message. Line ends here are real escapes, unlike the
// backslash-n pairs of a message file, which RegisterLines replaces.
TextValue BuiltinMessage(std::uint16_t code) {
  // This test is the only bound on the index: CatalogMessage passes on the value of any four
  // digits, up to 9999, and without it a large code would read beyond the array. The array has
  // kBuiltinLastCode + 1 elements, so kBuiltinLastCode itself is still a valid index and the
  // comparison must stay ">" rather than ">=". The code is unsigned, so no negative value can
  // arrive. "0000" gets here as 0 and gives an empty text.
  if (code == 0 || code > kBuiltinLastCode) return TextValue();
  // For "0023" the caller has worked out 2 * 10 + 3 = 23, and element 23 is the answer. A code
  // with a blank entry, such as 69, gives the same empty text as one out of range, so a caller
  // can't tell the two apart. The value returned refers to literals with static lifetime, so it
  // stays valid when the string area changes, which a text from the loaded catalog does not
  // promise.
  return kTable[code];
}

}  // namespace vendalo
