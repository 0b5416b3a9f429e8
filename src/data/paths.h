// Names and folders: application folders by kind, joining and splitting
// names, extensions, temporary names, searching along folder lists and
// replacing the placeholders in names.
//
// Device names use backslashes; a drive part ends with ':'.  The device has
// one root and no current folder, so a name without a folder is at the
// root.  Unless it says otherwise, every operation here returns a copy on
// the result stack (exactly one new slot above the caller's mark, see
// core/result_stack.h), or a missing text: a missing argument passes
// through, and a full result stack gives its code (145).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Folder kinds.
namespace folder_kind {
inline constexpr std::uint16_t kRunPath = 1;   // folder of the first word of the command line
inline constexpr std::uint16_t kDefault = 2;   // the document folder as stored (a comma list)
inline constexpr std::uint16_t kData = 3;      // "\My Documents"
inline constexpr std::uint16_t kDocs = 4;      // the data folder, else the document folder
inline constexpr std::uint16_t kHelp = 5;      // the help folder, else document folder + "Help"
inline constexpr std::uint16_t kBackup = 6;    // data folder + "\Backup\Tevrin\Backups"
inline constexpr std::uint16_t kBackRel = 7;   // document folder + backup + database host + name
}  // namespace folder_kind

// Placeholder names of the folder kinds, in kind order.
inline constexpr const char kFolderPlaceholders[] =
    "APPPATH_RUNPATH,APPPATH_DEFAULT,APPPATH_DATA,APPPATH_DOCS,APPPATH_HELP,APPPATH_BACKUP,"
    "APPPATH_BACKREL";
// Names of the host environment placeholders.
inline constexpr const char kEnvironmentPlaceholders[] =
    "ALLUSERSPROFILE,APPDATA,CommonProgramFiles,HOMEDRIVE,HOMEPATH,ProgramFiles,SYSTEMDRIVE,"
    "SystemRoot,TEMP,USERPROFILE";
inline constexpr const char kFileKindExtensions[] = ",FD,DIR,NDX,TMP,TXT";
inline constexpr const char kDefinitionExtensions[] =
    "PPN,PAN,STP,DAT,DAT,PDC,PRX,KVA,PMT,PDF,TXT,PDI,HLP,CFG";

// Split part flags.
namespace part {
inline constexpr std::uint16_t kDrive = 1;
inline constexpr std::uint16_t kDirectory = 2;
inline constexpr std::uint16_t kName = 4;
inline constexpr std::uint16_t kExtension = 8;
inline constexpr std::uint16_t kFolder = kDrive | kDirectory;   // 3
inline constexpr std::uint16_t kFileName = kName | kExtension;  // 12
}  // namespace part

// The folder of a kind (see folder_kind); the empty text for any other
// kind.  The folders come from the environment list (string list 0).
TextValue FolderOfKind(Runtime& rt, std::uint16_t kind);

// Every '/' of both becomes '\'; one '\' goes between them only when the
// folder is not empty and does not end with '\', and the name is not empty
// and does not begin with '\'.
TextValue JoinPath(Runtime& rt, TextValue folder, TextValue name);
// While the relative name begins with a ".." component, the base loses its
// last component (becoming its drive and directory part) and the
// component is dropped; then the rest is joined to the base and every
// "\.\" becomes "\".
TextValue JoinRelative(Runtime& rt, TextValue base, TextValue relative);
// The parts selected by `flags` (see part), joined back: 3 gives the
// folder of a name, 12 its file name with extension, 8 its bare extension.
TextValue SplitPath(Runtime& rt, TextValue name, std::uint16_t flags);
// name + "." + extension; only the name when the extension is empty, only
// the extension when the name is empty.
TextValue AddExtension(Runtime& rt, TextValue name, TextValue extension);
// The name with definition extension `number` (1 "PPN" ... 14 "CFG"); a
// number outside the list adds none.
TextValue DefinitionName(Runtime& rt, TextValue name, std::uint16_t number);
// The extension of a file kind (1 none, 2 "FD", 3 "DIR", 4 "NDX", 5
// "TMP", 6 "TXT"); plus 128 gives it in lower case.  A view of a constant.
TextValue FileKindExtension(std::uint16_t kind);
// "tmp<n>.<extension>" with n a random number from 0 to 32767, joined to
// the TEMP environment folder (empty here, so the name lies at the root).
// A name that already exists is passed over for another number.
TextValue TemporaryName(Runtime& rt, TextValue extension);
// The first of: the name itself, then each folder of the comma list
// joined with the name, that exists; the empty text when none exists.
TextValue SearchPath(Runtime& rt, TextValue folders, TextValue name);

// The value of a host environment placeholder (ALLUSERSPROFILE ...
// USERPROFILE): this platform has no environment variables, so every one of
// them is the empty text.  Missing 164 for a name that is not one of them.
// The name is compared exactly, then ignoring letter case.  A view.
TextValue EnvironmentPlaceholderValue(Runtime& rt, TextValue name);

// Replaces %NAME% placeholders, repeatedly from the start until no pair of
// '%' is left: a folder placeholder (exact name) or an environment
// placeholder is replaced everywhere in the text by its value; any other
// name sends the whole text through the application placeholders of the
// environment list, which replace those they know and drop the others.
// Placeholder values are not trusted to be free of '%': after 64 rounds the
// text is returned as it stands.
TextValue ReplacePlaceholders(Runtime& rt, TextValue text);

}  // namespace vendalo
