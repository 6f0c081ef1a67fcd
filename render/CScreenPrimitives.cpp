// The drawing primitives every Draw operation goes through: logical
// coordinates times the screen's scale, filled and textured quads moved by
// half a pixel so that a quad from x1 to x2 covers exactly the pixels whose
// centres lie inside it. Each is one device call with vertices on the stack.
#include <cmath>

#include "render/CScreen.h"
#include "render/SCel.h"

namespace {

void SetDepthAndColour(SVertex* v, int count, float z, uint32_t colour) {
  const float rhw = 1.0f / (z + 1.0f);
  for (int i = 0; i < count; ++i) {
    v[i].z = z;
    v[i].rhw = rhw;
    v[i].colour = colour;
  }
}

}  // namespace

void CScreen::DrawCelQuad(const SCel* cel, int xAlign, int yAlign, int x, int y, int width, int height, float z,
                          uint32_t colour) {
  if (!m_pRenderer || !cel) return;
  SVertex v[4];
  cel->BuildQuad(v, xAlign, yAlign, width, height);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  for (SVertex& p : v) {
    p.x = (fx + p.x) * m_ScaleX - 0.5f;
    p.y = (fy + p.y) * m_ScaleY - 0.5f;
  }
  SetDepthAndColour(v, 4, z, colour);
  m_pRenderer->DrawTriangleFan(2, v);
}

void CScreen::DrawCel(const SCel* cel, int xAlign, int yAlign, int x, int y, float z, uint32_t colour) {
  if (cel) DrawCelQuad(cel, xAlign, yAlign, x, y, cel->width, cel->height, z, colour);
}

void CScreen::DrawCelSized(const SCel* cel, int xAlign, int yAlign, int x, int y, int width, int height, float z,
                           uint32_t colour) {
  DrawCelQuad(cel, xAlign, yAlign, x, y, width, height, z, colour);
}

void CScreen::DrawCelScaled(const SCel* cel, int xAlign, int yAlign, int x, int y, float z, float scale,
                            uint32_t colour) {
  if (!m_pRenderer || !cel) return;
  SVertex v[4];
  cel->BuildQuad(v, xAlign, yAlign, cel->width, cel->height);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The quad, anchor offsets included, grows about the anchor point.
  for (SVertex& p : v) {
    p.x = (p.x * scale + fx) * m_ScaleX - 0.5f;
    p.y = (p.y * scale + fy) * m_ScaleY - 0.5f;
  }
  SetDepthAndColour(v, 4, z, colour);
  m_pRenderer->DrawTriangleFan(2, v);
}

void CScreen::DrawCelRect(const SCel* cel, int x1, int y1, int x2, int y2, float z, uint32_t colour) {
  // Both corners lie inside the drawn area.
  DrawCelQuad(cel, CEL_ALIGN_START, CEL_ALIGN_START, x1, y1, x2 - x1 + 1, y2 - y1 + 1, z, colour);
}

void CScreen::FillRect(int x1, int y1, int x2, int y2, uint32_t colour, float z) {
  // [x1, x2) x [y1, y2): a reversed rectangle is empty, not its mirror image.
  if (!m_pRenderer || x2 <= x1 || y2 <= y1) return;
  m_pRenderer->SetTexture(nullptr);
  const float left = static_cast<float>(x1) * m_ScaleX - 0.5f, right = static_cast<float>(x2) * m_ScaleX - 0.5f;
  const float top = static_cast<float>(y1) * m_ScaleY - 0.5f, bottom = static_cast<float>(y2) * m_ScaleY - 0.5f;
  SVertex v[4] = {{left, top, 0, 0, 0, 0, 0},
                  {right, top, 0, 0, 0, 1, 0},
                  {right, bottom, 0, 0, 0, 1, 1},
                  {left, bottom, 0, 0, 0, 0, 1}};
  SetDepthAndColour(v, 4, z, colour);
  m_pRenderer->DrawTriangleFan(2, v);
}

void CScreen::DrawLine(int x1, int y1, int x2, int y2, uint32_t colour, float z) {
  if (!m_pRenderer || (x1 == x2 && y1 == y2)) return;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  const float k = 0.5f / length;
  // Half a unit on each side of the segment, ending exactly at its points;
  // lines are not moved by the half pixel.
  const float nx = static_cast<float>(dy) * k, ny = static_cast<float>(dx) * k;
  const float ax = static_cast<float>(x1), ay = static_cast<float>(y1);
  const float bx = static_cast<float>(x2), by = static_cast<float>(y2);
  m_pRenderer->SetTexture(nullptr);
  SVertex v[4] = {{(ax + nx) * m_ScaleX, (ay - ny) * m_ScaleY, 0, 0, 0, 0, 0},
                  {(ax - nx) * m_ScaleX, (ay + ny) * m_ScaleY, 0, 0, 0, 1, 0},
                  {(bx - nx) * m_ScaleX, (by + ny) * m_ScaleY, 0, 0, 0, 1, 1},
                  {(bx + nx) * m_ScaleX, (by - ny) * m_ScaleY, 0, 0, 0, 0, 1}};
  SetDepthAndColour(v, 4, z, colour);
  m_pRenderer->DrawTriangleFan(2, v);
}

void CScreen::DrawTriangles(SVertex* vertices, int triangles, float z, uint32_t colour) {
  if (!m_pRenderer || !vertices || triangles <= 0) return;
  for (int i = 0; i < 3 * triangles; ++i) {
    vertices[i].x = vertices[i].x * m_ScaleX - 0.5f;
    vertices[i].y = vertices[i].y * m_ScaleY - 0.5f;
  }
  SetDepthAndColour(vertices, 3 * triangles, z, colour);
  m_pRenderer->DrawTriangleList(triangles, vertices);
}
