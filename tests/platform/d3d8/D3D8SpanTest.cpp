// The span loops on random inputs: the vector loops, the scalar specialised
// loops and the generic loop (the reference) must write the same bits into
// the colour and depth rows, for every blend, depth, alpha-test and colour
// combination, any span length and position, and any texel columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/d3d8/SoftRaster.h"

namespace pze::d3d8 {
namespace {

constexpr int kWidth = 53, kHeight = 7;  // odd sizes: spans end anywhere in a vector
constexpr int kTexWidth = 37;

struct Case {
  PipelineState ps;
  PrimitiveInputs in;
  SpanArgs sa;
  std::vector<uint32_t> colour, depth, texels;
  std::vector<uint8_t> stencil;
  std::vector<int32_t> columns;
  TexelImage image;
};

uint32_t RandomTexel(std::mt19937& rng, int alphaKinds) {
  uint32_t rgb = rng() & 0xFFFFFF;
  switch (rng() % alphaKinds) {
    case 0: return 0xFF000000u | rgb;
    case 1: return rgb;  // alpha 0, colour bits left in
    default: {
      uint32_t a = rng() & 0xFF;
      auto c = [&](int shift) { return std::min((rgb >> shift) & 0xFF, a) << shift; };
      return (a << 24) | c(16) | c(8) | c(0);
    }
  }
}

// A random state, target and span; the texture has alpha 0 texels only when
// `clearTexels`, partial alpha only when `partialTexels`.
void MakeCase(std::mt19937& rng, Case& c) {
  PipelineState& ps = c.ps;
  const uint32_t depthMaxes[] = {(1u << 24) - 1, (1u << 16) - 1, (1u << 15) - 1};
  ps.depthMax = depthMaxes[rng() % 3];
  c.colour.resize(size_t(kWidth) * kHeight);
  c.depth.resize(c.colour.size());
  c.stencil.assign(c.colour.size(), 0);
  for (uint32_t& p : c.colour) p = rng();
  for (uint32_t& z : c.depth) z = (rng() % 4 == 0) ? ps.depthMax / 2 : rng() % (ps.depthMax + 1);
  ps.colour = c.colour.data();
  ps.colourPitch = kWidth;
  ps.depth = c.depth.data();
  ps.stencil = c.stencil.data();
  ps.depthPitch = kWidth;

  const bool textured = rng() % 5 != 0;
  const int alphaKinds = 1 + int(rng() % 3);  // opaque; opaque and clear; any
  c.texels.resize(size_t(kTexWidth) * 3);
  for (uint32_t& t : c.texels) t = RandomTexel(rng, alphaKinds);
  c.image.texels = c.texels.data();
  c.image.width = kTexWidth;
  c.image.height = 3;
  for (uint32_t t : c.texels) {
    c.image.anyZeroAlpha |= (t >> 24) == 0;
    c.image.anyPartialAlpha |= (t >> 24) != 255;
  }
  ps.texture = textured ? &c.image : nullptr;
  ps.colourSource = ps.alphaSource = textured ? Source::Modulate : Source::Diffuse;

  struct Factors {
    bool blend;
    D3DBLEND src, dst;
  };
  const Factors factors[] = {{false, D3DBLEND_ONE, D3DBLEND_ZERO},       {true, D3DBLEND_ONE, D3DBLEND_ZERO},
                             {true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}, {true, D3DBLEND_ONE, D3DBLEND_ONE},
                             {true, D3DBLEND_ZERO, D3DBLEND_ONE},        {true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
  const Factors& f = factors[rng() % 6];
  ps.blend = f.blend;
  ps.srcBlend = f.src;
  ps.destBlend = f.dst;
  ps.colourMask = (rng() % 5 == 0) ? 0 : 0xF;
  ps.alphaTest = textured && rng() % 2 == 0;  // untextured spans have it decided per primitive
  ps.alphaFunc = D3DCMP_GREATER;
  const uint32_t refs[] = {0, 0, 1, 127, 254, 255, uint32_t(rng() & 0xFF)};
  ps.alphaRef = refs[rng() % 7];
  ps.depthTest = rng() % 3 != 0;
  ps.depthWrite = rng() % 2 == 0;
  ps.depthFunc = D3DCMP_LESSEQUAL;

  PrimitiveInputs& in = c.in;
  in.fetch = textured ? Fetch::QuadPoint : Fetch::None;
  const uint32_t colours[] = {0xFFFFFFFFu, 0xFFE0D040u, 0x80FFFFFFu, 0x00000000u, uint32_t(rng())};
  in.colour = colours[rng() % 5];
  const uint32_t depths[] = {0, ps.depthMax / 2, ps.depthMax, uint32_t(rng() % (ps.depthMax + 1))};
  in.depth = depths[rng() % 4];

  SpanArgs& sa = c.sa;
  sa.y = int(rng() % kHeight);
  sa.n = int(rng() % 24);
  if (rng() % 4 == 0) sa.n = int(rng() % kWidth) + 1;
  sa.x = int(rng() % (kWidth - sa.n + 1));
  sa.row0 = int32_t(rng() % 3);

  // Columns: consecutive, magnified, mirrored or scattered.
  const int offset = int(rng() % 5);
  c.columns.resize(size_t(offset + sa.n + 1));
  const int kind = int(rng() % 4);
  const int32_t start = int32_t(rng() % kTexWidth);
  for (size_t i = 0; i < c.columns.size(); ++i) {
    int32_t col = kind == 0   ? start + int32_t(i)
                  : kind == 1 ? start + int32_t(i / 2)
                  : kind == 2 ? start - int32_t(i)
                              : int32_t(rng() % kTexWidth);
    c.columns[i] = std::clamp<int32_t>(col, 0, kTexWidth - 1);
  }
  in.columns = c.columns.data();
  in.quadLeft = sa.x - offset;
  in.consecutiveColumns = true;
  for (int i = 1; i < sa.n; ++i) in.consecutiveColumns &= c.columns[size_t(offset + i)] == c.columns[size_t(offset)] + i;
}

struct Result {
  std::vector<uint32_t> colour, depth;
};

Result Draw(const Case& original, SpanPath path, SpanFunc* chosen) {
  Case c = original;
  c.ps.colour = c.colour.data();
  c.ps.depth = c.depth.data();
  c.ps.stencil = c.stencil.data();
  if (c.ps.texture) c.ps.texture = &c.image;
  c.image.texels = c.texels.data();
  c.in.columns = c.columns.data();
  SpanFunc f = SelectSpanFunc(c.ps, c.in, path);
  *chosen = f;
  f(c.ps, c.in, c.sa);
  return {c.colour, c.depth};
}

TEST(SpanLoops, VectorScalarAndGenericLoopsWriteTheSameBits) {
  std::mt19937 rng(20240611);
  int vectorCases = 0;
  for (int iteration = 0; iteration < 20000; ++iteration) {
    Case c;
    MakeCase(rng, c);
    SpanFunc generic, scalar, vector;
    Result reference = Draw(c, SpanPath::Generic, &generic);
    Result fromScalar = Draw(c, SpanPath::Scalar, &scalar);
    Result fromVector = Draw(c, SpanPath::Vector, &vector);
    vectorCases += vector != scalar;
    SCOPED_TRACE(testing::Message() << "case " << iteration << ": blend " << c.ps.blend << " " << c.ps.srcBlend << "/"
                                    << c.ps.destBlend << ", mask " << c.ps.colourMask << ", alpha test "
                                    << c.ps.alphaTest << " ref " << c.ps.alphaRef << ", depth " << c.ps.depthTest
                                    << c.ps.depthWrite << ", colour " << std::hex << c.in.colour << ", n " << std::dec
                                    << c.sa.n << (c.in.fetch == Fetch::None ? ", untextured" : ""));
    ASSERT_EQ(fromScalar.colour, reference.colour);
    ASSERT_EQ(fromScalar.depth, reference.depth);
    ASSERT_EQ(fromVector.colour, reference.colour);
    ASSERT_EQ(fromVector.depth, reference.depth);
  }
#ifdef __SSE2__
  // Most combinations have a vector loop; the comparison must have exercised them.
  EXPECT_GT(vectorCases, 10000);
#endif
}

TEST(SpanLoops, SpansOverOnlyVisibleTexelsMatchTheTestedLoop) {
  // Quads that visit only runs of visible texels may drop the alpha test:
  // over such texels the result is the tested loop's.
  std::mt19937 rng(77);
  for (int iteration = 0; iteration < 5000; ++iteration) {
    Case c;
    MakeCase(rng, c);
    if (!c.ps.texture) continue;
    for (uint32_t& t : c.texels)
      if ((t >> 24) == 0) t |= 0x01000000u;
    c.ps.alphaTest = true;
    Case visible = c;  // the texture still claims alpha 0 texels, as the whole texture of a run would
    visible.image.anyZeroAlpha = true;
    visible.in.onlyVisibleTexels = true;
    SpanFunc generic, vector;
    Result reference = Draw(c, SpanPath::Generic, &generic);
    Result fromVector = Draw(visible, SpanPath::Vector, &vector);
    SCOPED_TRACE(testing::Message() << "case " << iteration);
    ASSERT_EQ(fromVector.colour, reference.colour);
    ASSERT_EQ(fromVector.depth, reference.depth);
  }
}

TEST(SpanLoops, FillSetsExactlyTheRequestedPixels) {
  for (uint32_t value : {0u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x12345678u}) {
    for (size_t offset = 0; offset < 5; ++offset) {
      for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(15), size_t(16), size_t(17), size_t(67)}) {
        std::vector<uint32_t> pixels(offset + n + 5, 0xA5A5A5A5u), expected = pixels;
        std::fill_n(expected.begin() + long(offset), n, value);
        FillPixels(pixels.data() + offset, n, value);
        EXPECT_EQ(pixels, expected) << "value " << value << ", offset " << offset << ", count " << n;
      }
    }
  }
}

}  // namespace
}  // namespace pze::d3d8
