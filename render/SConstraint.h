// A sprite's walk constraint: a comparison of a walk-mask value (0-255)
// against the constraint's 16-bit value, or a set of mask values ("mask").
// The walk map applies the constraint of the sprite whose walk it plans.
#pragma once

#include <cstdint>
#include <memory>

// Operator codes, as scripts and sprites store them.
enum WalkOp : int {
  WALKOP_LESS = 0,      // "<"
  WALKOP_LEQUAL = 1,    // "<="
  WALKOP_EQUAL = 2,     // "=="
  WALKOP_GEQUAL = 3,    // ">="
  WALKOP_GREATER = 4,   // ">"
  WALKOP_NOT = 5,       // "!="
  WALKOP_MASK = 6,      // "mask": bit (v & 31) of the value
};
constexpr int kWalkOpCount = 7;

// "<", "<=", "==", ">=", ">", "!=" or "mask"; null for any other code.
const char* WalkOpToString(int code);
// The operator of an exact, case-sensitive text: the seven texts above and
// "=<", "=", "=>", "<>"; -1 for anything else (and for null).
int WalkOpFromString(const char* text);

// A constraint text as scripts write it: an operator immediately followed by
// decimal digits, optionally followed by blanks ("!=0", "<=128", "mask6").
// Digits beyond the 32-bit range clamp to INT32_MAX. False (outputs
// untouched) for an empty text, one without digits, one that starts with a
// digit, an unknown operator, or anything but blanks after the digits.
bool ParseWalkConstraint(const char* text, int& op, int32_t& value);

class SConstraint {
 public:
  explicit SConstraint(uint16_t value) : m_Value(value) {}
  virtual ~SConstraint() = default;
  SConstraint(const SConstraint&) = delete;
  SConstraint& operator=(const SConstraint&) = delete;

  // Whether a walk-mask value passes.
  virtual bool Test(uint8_t maskValue) const = 0;
  virtual void SetValue(uint16_t value) { m_Value = value; }
  uint16_t GetValue() const { return m_Value; }
  virtual int GetOp() const = 0;

  // A new constraint of an operator code; null for codes outside 0-6.
  static std::unique_ptr<SConstraint> Create(int op, uint16_t value);

 protected:
  uint16_t m_Value;
};

class SConLess : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v < m_Value; }
  int GetOp() const override { return WALKOP_LESS; }
};

class SConLEqual : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v <= m_Value; }
  int GetOp() const override { return WALKOP_LEQUAL; }
};

class SConEqual : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v == m_Value; }
  int GetOp() const override { return WALKOP_EQUAL; }
};

class SConGEqual : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v >= m_Value; }
  int GetOp() const override { return WALKOP_GEQUAL; }
};

class SConGreater : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v > m_Value; }
  int GetOp() const override { return WALKOP_GREATER; }
};

class SConNot : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return v != m_Value; }
  int GetOp() const override { return WALKOP_NOT; }
};

// The value is a set of mask values, one bit each; with 16 bits only mask
// values whose low five bits are 0-15 can be in it.
class SConMask : public SConstraint {
 public:
  using SConstraint::SConstraint;
  bool Test(uint8_t v) const override { return (m_Value >> (v & 31)) & 1; }
  int GetOp() const override { return WALKOP_MASK; }
};
