// picture_mix_estimate: a throwaway reckoning of a context-mixing picture model's ideal code
// length on VGA pictures (NAME.raw + NAME.pal), to choose the model on figures before a decoder
// exists. Each pixel is "the left one", else (when the one above differs) "the one above", else
// its rank among the used entries as a bit tree; each decision is predicted by mixing a few
// hashed contexts' adaptive counters in the stretched domain, in the integer steps an 8086
// routine would take. Prints bytes per picture (pixels only, the palette is reckoned apart) and
// a count of the decisions and the inputs they mix, for the routine's time.
//   g++ -O2 -std=c++20 -o /tmp/est picture_mix_estimate.cpp && /tmp/est VARIANT DIR/NAME...
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320;
constexpr int kPixels = 64000;

std::array<std::int16_t, 4096> stretchT;
std::array<std::uint16_t, 4096> squashT;

void BuildTables() {
  std::uint32_t q = 0x800000;
  for (int x = 0; x <= 2048; ++x) {
    squashT[2048 - x] = static_cast<std::uint16_t>((q >> 12) + 1);
    if (x < 2048) squashT[2048 + x] = static_cast<std::uint16_t>(4095 - (q >> 12));
    q -= q >> 8;
  }
  int x = -2048;
  for (std::uint32_t p = 0; p < 4096; ++p) {
    while (squashT[x + 2048] < p) ++x;
    stretchT[p] = static_cast<std::int16_t>(8 * x);
  }
}

struct Options {
  int hashBits = 16;
  int limit = 15;     // the counters' count limit: rate 1 / (n + 1.5)
  int inputs = 6;
  bool setByAgree = true;
  bool rank = true;   // the tree over ranks, else over the 8 index bits
  int weightShift = 16;
  int firstWeight = 2500;
  bool apm = false;
  std::string fsel = "0123";
  std::string tsel = "0123";
  int separate = 0;  // bits of a table of each input's own, 0: one shared table
};

struct Model {
  Options o;
  std::vector<std::uint16_t> counters;
  std::vector<std::array<std::int16_t, 8>> weights;
  std::array<std::uint32_t, 8> slot{};
  std::array<std::int16_t, 8> st{};
  int n = 0;
  int set = 0;
  double bits = 0;
  long decisions = 0, mixed = 0;

  explicit Model(Options opt) : o(opt) {
    counters.assign(std::size_t{1} << (o.separate ? o.separate + 3 : o.hashBits), 0x8000);
    weights.assign(4096, {});
    for (auto& w : weights) w.fill(static_cast<std::int16_t>(o.firstWeight));
  }
  void Code(const std::uint32_t* hashes, int inputs, int weightSet, bool bit) {
    n = inputs;
    set = weightSet;
    const auto& w = weights[static_cast<std::size_t>(set)];
    std::int32_t x = 0;
    const std::uint32_t mask = (1u << o.hashBits) - 1;
    for (int j = 0; j < n; ++j) {
      slot[j] = o.separate ? (static_cast<std::uint32_t>(j) << o.separate) + (hashes[j] & ((1u << o.separate) - 1)) : hashes[j] & mask;
      st[j] = stretchT[counters[slot[j]] >> 4];
      x += (std::int32_t{w[j]} * st[j]) >> 16;
    }
    if (x > 2047) x = 2047;
    if (x < -2048) x = -2048;
    const int p = squashT[static_cast<std::size_t>(x + 2048)];
    const double pr = p / 4096.0;
    bits += -std::log2(bit ? pr : 1 - pr);
    ++decisions;
    mixed += n;
    const int err = (bit ? 4096 : 0) - p;
    auto& wm = weights[static_cast<std::size_t>(set)];
    for (int j = 0; j < n; ++j) wm[j] = static_cast<std::int16_t>(wm[j] + ((std::int32_t{st[j]} * err) >> 16));
    const std::uint16_t m = bit ? 0xFFF0 : 0;
    for (int j = 0; j < n; ++j) {
      std::uint16_t& c = counters[slot[j]];
      const unsigned cnt = c & 15u;
      const auto q = static_cast<std::uint16_t>(c ^ m);
      const auto moved = static_cast<std::uint16_t>(q - 2u * q / (2 * cnt + 3));
      c = static_cast<std::uint16_t>(((moved & 0xFFF0u) ^ m) | (cnt < static_cast<unsigned>(o.limit) ? cnt + 1 : cnt));
    }
  }
};

std::uint32_t H(std::uint32_t a, std::uint32_t b) { return (a + b) * 0x9E3779B1u >> 8; }
std::uint32_t H(std::uint32_t a, std::uint32_t b, std::uint32_t c) { return H(H(a, b), c); }
std::uint32_t H(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { return H(H(a, b, c), d); }

bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

double Estimate(const std::vector<std::uint8_t>& px, Options o, long& decisions, long& mixed) {
  Model m(o);
  std::array<int, 256> rank{};
  int used = 0;
  std::array<bool, 256> u{};
  for (auto v : px) u[v] = true;
  for (int e = 0; e < 256; ++e)
    if (u[e]) rank[e] = used++;
  int rb = 1;
  while ((1 << rb) < used) ++rb;
  if (!o.rank) {
    for (int e = 0; e < 256; ++e) rank[e] = e;
    rb = 8;
  }
  auto at = [&](int y, int x) -> std::uint32_t {
    if (y < 0) return 0;
    if (x < 0) x = 0;
    if (x >= kW) x = kW - 1;
    return px[static_cast<std::size_t>(y * kW + x)];
  };
  for (int i = 0; i < kPixels; ++i) {
    const int y = i / kW, x = i % kW;
    const std::uint32_t L = i > 0 ? px[static_cast<std::size_t>(i - 1)] : 0;
    const std::uint32_t LL = i > 1 ? px[static_cast<std::size_t>(i - 2)] : 0;
    const std::uint32_t A = y > 0 ? at(y - 1, x) : L;
    const std::uint32_t AL = y > 0 ? at(y - 1, x - 1) : L;
    const std::uint32_t AR = y > 0 ? at(y - 1, x + 1) : L;
    const std::uint32_t AA = y > 1 ? at(y - 2, x) : A;
    const std::uint32_t agree = (L == A ? 16u : 0u) | (A == AR ? 8u : 0u) | (L == AL ? 4u : 0u) | (A == AL ? 2u : 0u) |
                                (LL == L ? 1u : 0u);
    const std::uint32_t v = px[static_cast<std::size_t>(i)];
    // The contexts of the flags.
    const std::uint32_t fall[8] = {H(1, agree), H(2, L, A), H(3, L, A, AL), H(4, A, AR, agree), H(5, L, LL, AA), H(6, AL, AR, agree),
                                   H(7, H(L, A, AR), AL), H(8, A, AA, agree)};
    std::uint32_t h[8];
    const int ni = static_cast<int>(o.fsel.size());
    for (int j = 0; j < ni; ++j) h[j] = fall[o.fsel[static_cast<std::size_t>(j)] - '0'];
    const int fs = o.setByAgree ? static_cast<int>(agree) : 0;
    bool isL = v == L;
    m.Code(h, ni, 0 * 32 + fs, isL);
    if (isL) continue;
    if (A != L) {
      std::uint32_t h2[8];
      for (int j = 0; j < 8; ++j) h2[j] = H(h[j], 77);
      const bool isA = v == A;
      m.Code(h2, ni, 1 * 32 + fs, isA);
      if (isA) continue;
    }
    // The rank's tree: contexts L, A, (L, A), AR, AL, order 0, each with the node.
    const std::uint32_t r = static_cast<std::uint32_t>(rank[v]);
    std::uint32_t node = 1;
    for (int k = rb - 1; k >= 0; --k) {
      const bool bit = (r >> k & 1u) != 0;
      const std::uint32_t tall[8] = {H(11, L, node), H(12, A, node), H(13, L, A, node), H(14, AR, node), H(15, AL, node), H(16, node),
                                     H(17, L, AR, node), H(18, A, AA, node)};
      std::uint32_t t[8];
      const int nt = static_cast<int>(o.tsel.size());
      for (int j = 0; j < nt; ++j) t[j] = tall[o.tsel[static_cast<std::size_t>(j)] - '0'];
      m.Code(t, nt, 64 + rb - 1 - k, bit);
      node = node * 2 + (bit ? 1u : 0u);
    }
  }
  decisions = m.decisions;
  mixed = m.mixed;
  return m.bits / 8;
}

}  // namespace

int main(int argc, char** argv) {
  BuildTables();
  Options o;
  if (argc < 3) return 2;
  // VARIANT: comma-separated key=value
  std::string var = argv[1];
  for (std::size_t p = 0; p < var.size();) {
    std::size_t e = var.find(',', p);
    if (e == std::string::npos) e = var.size();
    const std::string kv = var.substr(p, e - p);
    const std::size_t eq = kv.find('=');
    if (eq != std::string::npos) {
      const std::string k = kv.substr(0, eq);
      const int val = std::atoi(kv.c_str() + eq + 1);
      if (k == "hash") o.hashBits = val;
      if (k == "limit") o.limit = val;
      if (k == "inputs") o.inputs = val;
      if (k == "agree") o.setByAgree = val != 0;
      if (k == "rank") o.rank = val != 0;
      if (k == "w0") o.firstWeight = val;
      if (k == "sep") o.separate = val;
      if (k == "f") o.fsel = kv.substr(eq + 1);
      if (k == "t") o.tsel = kv.substr(eq + 1);
    }
    p = e + 1;
  }
  double total = 0;
  for (int k = 2; k < argc; ++k) {
    std::vector<std::uint8_t> px;
    if (!Read(std::string(argv[k]) + ".raw", px) || px.size() != kPixels) return 1;
    long d = 0, mx = 0;
    const double bytes = Estimate(px, o, d, mx);
    total += bytes;
    std::printf("%-16s %8.0f  decisions %7ld  inputs %8ld\n", argv[k] + std::string(argv[k]).rfind('/') + 1, bytes, d, mx);
  }
  std::printf("total %.0f\n", total);
  return 0;
}
