/*
 * Makes sure that the device root holds the shared documents folder. It scans the root for the
 * name with A-Z case ignored and creates the folder when the scan finds no match; failures come
 * back as false with a message.
 */
#include "platform/my_documents_folder.h"

#include <string_view>
#include <system_error>

namespace vendalo {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds a-z only, so accented letters must match byte for byte.
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

bool CreateMyDocumentsFolder(const fs::path& root, std::string* error) {
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  if (ec) {
    *error = "cannot read the device root '" + root.string() + "': " + ec.message();
    return false;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (!SameIgnoringCase(it->path().filename().string(), kMyDocumentsFolder)) continue;
    if (it->is_directory(ec)) return true;
    *error = "'" + it->path().string() + "' is in the way of the folder \\My Documents";
    return false;
  }
  // A failed increment also turns the iterator into the end iterator, so ec alone tells a read
  // error from a finished scan.
  if (ec) {
    *error = "cannot read the device root '" + root.string() + "': " + ec.message();
    return false;
  }
  fs::create_directory(root / kMyDocumentsFolder, ec);
  if (ec) {
    *error = "cannot make '" + (root / kMyDocumentsFolder).string() + "': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace vendalo
