// A fixed-point field Fw.d of a formatted write and the REAL(4) values it can show. A value is
// rounded to d decimals; what is left of the field after the point and the decimals holds the
// digits before the point, and a negative value's sign takes one of them (gfortran drops a lone
// leading 0: -0.99 shows as "-.99" in F4.2). A value beyond the field is written as asterisks.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace varl {

struct FixedField {
    int width;     // w
    int decimals;  // d

    // "Fw.d", as a format's item.
    std::string item() const { return "F" + std::to_string(width) + "." + std::to_string(decimals); }
    // The largest and the least REAL(4) value the field shows with its widest number: the REAL(4)
    // value nearest to ±(10^k - 10^-d), k the digits before the point (w - d - 1 for a value not
    // below 0, one fewer for a negative one), or the one next to it inside the field where that one
    // would round out of it. Where REAL(4) steps are finer than half the last decimal, values a
    // little beyond it still round to that number (F4.2 shows up to 9.99499989 as "9.99").
    constexpr double largest() const { return float_inside(power(width - decimals - 1) - step()); }
    constexpr double least() const { return -float_inside(power(width - decimals - 2) - step()); }

  private:
    static constexpr double power(int k) {
        double p = 1;
        for (int i = 0; i < k; ++i) p *= 10;
        return p;
    }
    constexpr double step() const { return 1.0 / power(decimals); }
    // The REAL(4) value nearest to the field's edge x > 0, or the one below it when that one
    // reaches x + step / 2 (it would round to a wider number).
    constexpr double float_inside(double x) const {
        float f = static_cast<float>(x);
        if (static_cast<double>(f) >= x + step() / 2) f = std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) - 1u);
        return static_cast<double>(f);
    }
};

}  // namespace varl
