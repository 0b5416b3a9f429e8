// Start-up of the demo application: the wall time of the whole vendalo
// process, from exec to its first screen (the main menu), headless, beside
// the time of /bin/true for the cost of starting any process at all.
//
//   TrueProcess       fork, exec /bin/true, wait
//   DemoToFirstMenu   fork, exec vendalo on a copy of the demo folder
//                     without a key script: configuration (dictionary,
//                     calculation files, font file), the main menu drawn,
//                     its screen written, the window closed, shutdown
//
// The target for DemoToFirstMenu is 50 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs argv[0] with its output thrown away; false when it did not exit 0.
bool RunProcess(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A copy of the demo device folder that lives as long as the benchmark.
struct DemoFolder {
  std::filesystem::path root;
  DemoFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vendalo-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    root = std::filesystem::path(tmpl) / "demo";
    std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                          std::filesystem::copy_options::recursive);
  }
  ~DemoFolder() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root.parent_path(), ec);
  }
};

void TrueProcess(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunProcess({"/bin/true"})) state.SkipWithError("/bin/true failed");
  }
}
BENCHMARK(TrueProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void DemoToFirstMenu(benchmark::State& state) {
  DemoFolder demo;
  if (demo.root.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string screen = (demo.root.parent_path() / "first-screen.txt").string();
  // No key script: the first screen is written and the windows closed at
  // once.
  const std::vector<std::string> words = {VENDALO_PATH, "--root", demo.root.string(),
                                          "--ui",       "headless", "--screen", screen};
  for (auto _ : state) {
    if (!RunProcess(words)) {
      state.SkipWithError("vendalo did not end with 0");
      break;
    }
  }
  std::error_code ec;
  if (std::filesystem::file_size(screen, ec) == 0 || ec)
    state.SkipWithError("no first screen was written");
}
BENCHMARK(DemoToFirstMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
