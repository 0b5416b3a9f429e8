#include "data/file_replacement.h"

#include <memory>
#include <random>

namespace vendalo {

std::string ReplacementName(std::string_view name) {
  static std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::size_t cut = name.find_last_of("\\/");
  if (cut == std::string_view::npos) {
    std::size_t colon = name.find(':');
    cut = colon == std::string_view::npos ? 0 : colon + 1;
  } else {
    ++cut;
  }
  std::string out(name.substr(0, cut));
  out += kReplacementPrefix;
  for (int i = 0; i < 6; ++i) out.push_back(kChars[rng() % (sizeof kChars - 1)]);
  return out;
}

PlatformError CreateReplacement(FileSystem& fs, std::string_view name, std::string* temp,
                                std::unique_ptr<File>* file) {
  using namespace open_mode;
  PlatformError e = perr::kAlreadyExists;
  for (int attempt = 0; attempt < 20 && e == perr::kAlreadyExists; ++attempt) {
    *temp = ReplacementName(name);
    e = fs.Open(*temp, kWrite | kCreate | kExclusive, file);
  }
  return e;
}

PlatformError ReplaceWholeFile(FileSystem& fs, std::string_view name, std::string_view data) {
  std::string temp;
  std::unique_ptr<File> f;
  PlatformError e = CreateReplacement(fs, name, &temp, &f);
  if (e) return e;
  std::size_t put = 0;
  e = f->Write(data.data(), data.size(), &put);
  if (!e && put != data.size()) e = perr::kWriteFault;
  if (!e) e = f->Flush();
  PlatformError closed = f->Close();
  if (!e) e = closed;
  if (!e) e = fs.Replace(temp, name);
  if (e) (void)fs.Delete(temp);
  return e;
}

}  // namespace vendalo
