// A stand-in for libFuzzer's main() where the compiler is not clang: runs every
// seed input, then inputs made from the seeds by a small, seeded PRNG, so that
// each run is repeatable. Takes libFuzzer's arguments: -runs=N, -seed=S,
// -max_total_time=S; other -flag=value are ignored; the rest are seed files or
// folders. A crash or sanitizer report ends the process by itself.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct Rng {  // splitmix64
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
};

void collect(const fs::path& path, std::vector<Bytes>& seeds) {
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_regular_file(path, ec)) files.push_back(path);
  if (fs::is_directory(path, ec)) {
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
      if (e.is_regular_file(ec)) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
}

// Start offsets of the lines of b, and b.size() as the end.
std::vector<size_t> lineStarts(const Bytes& b) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '\n') starts.push_back(i + 1);
  }
  if (starts.back() != b.size()) starts.push_back(b.size());
  return starts;
}

Bytes mutate(const std::vector<Bytes>& seeds, Rng& rng) {
  // clang-format off
  static constexpr std::string_view kTokens[] = {
      "\r\n", "\n", "\r", "-9999", "-99", "0", "-1", ",", ".", "\\", "/", "..", "1e308", "-1e308",
      "99999999999999999999", "2147483648", "-2147483649", "4294967295", "18446744073709551616",
      "1e-400", "\xFF\xFE", std::string_view("\0", 1)};
  // clang-format on
  Bytes b = seeds.empty() ? Bytes{} : seeds[rng.below(seeds.size())];
  auto pos = [&b](size_t i) { return b.begin() + static_cast<std::ptrdiff_t>(i); };
  for (size_t step = 0, steps = 1 + rng.below(5); step < steps; ++step) {
    const size_t at = rng.below(b.size() + 1);
    switch (rng.below(11)) {
      case 0:  // flip a bit, set a byte
      case 1:
        if (!b.empty()) b[rng.below(b.size())] ^= static_cast<uint8_t>(rng.next() | 1);
        break;
      case 2:  // insert a byte
        b.insert(pos(at), static_cast<uint8_t>(rng.next()));
        break;
      case 3:  // delete a few bytes
        b.erase(pos(at), pos(std::min(b.size(), at + 1 + rng.below(8))));
        break;
      case 4:  // truncate
        b.resize(at);
        break;
      case 5:
      case 6: {  // duplicate or drop a whole line
        const auto starts = lineStarts(b);
        if (starts.size() < 2) break;
        const size_t line = rng.below(starts.size() - 1);
        const Bytes copy(pos(starts[line]), pos(starts[line + 1]));
        if (rng.below(2))
          b.insert(pos(starts[line + 1]), copy.begin(), copy.end());
        else
          b.erase(pos(starts[line]), pos(starts[line + 1]));
        break;
      }
      case 7: {  // splice: our head, another seed's tail
        if (seeds.empty()) break;
        const Bytes& other = seeds[rng.below(seeds.size())];
        b.resize(at);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(rng.below(other.size() + 1)),
                 other.end());
        break;
      }
      case 8:
      case 9: {  // insert a token that readers find hard
        const std::string_view t = kTokens[rng.below(std::size(kTokens))];
        b.insert(pos(at), t.begin(), t.end());
        break;
      }
      default:  // empty input, now and then
        if (rng.below(8) == 0) b.clear();
    }
  }
  if (b.size() > (1u << 20)) b.resize(1u << 20);
  return b;
}

void runOne(const Bytes& input) {  // an exact-size copy: one byte too far is caught
  const Bytes copy(input.begin(), input.end());
  LLVMFuzzerTestOneInput(copy.data(), copy.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long long runs = 1000;
  uint64_t seed = 1;
  double maxSeconds = 0;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag) {
      return arg.starts_with(flag) ? argv[i] + flag.size() : nullptr;
    };
    if (const char* v = value("-runs="))
      runs = std::atoll(v);
    else if (const char* v = value("-seed="))
      seed = std::strtoull(v, nullptr, 10);
    else if (const char* v = value("-max_total_time="))
      maxSeconds = std::atof(v);
    else if (!arg.starts_with("-"))
      collect(argv[i], seeds);
  }
  const auto start = std::chrono::steady_clock::now();
  for (const Bytes& s : seeds) runOne(s);
  runOne(Bytes{});
  Rng rng{seed};
  auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  long long done = 0;  // -runs=-1: until -max_total_time
  for (; (runs < 0 || done < runs) && (maxSeconds <= 0 || seconds() < maxSeconds); ++done) {
    runOne(mutate(seeds, rng));
  }
  const auto ms = static_cast<long long>(seconds() * 1000);
  std::printf("replay: %zu seed inputs, %lld mutated inputs, seed %llu, %lld ms: no failure\n",
              seeds.size(), done, static_cast<unsigned long long>(seed), ms);
  return 0;
}
