// The tendon coordinate report of geometry type 1 of the chapter-8 fixtures: a straight type from
// (5, 1) to (7, 2) to (8.3, 2.65), a segment of 2.0 and one of 1.3, both of slope 0.5. Points at
// 0.5, 1.0, 1.5, 2.0 from the start, then 0.4 and 0.9 into the second segment and its end at 1.3
// (written by hand from the stepping rule). Shared by the in-process and the program tests.
#pragma once

#include <string>
#include <vector>

namespace varl::test {

inline const std::vector<std::string> kType1CoordinateReport = {
    "",
    "",
    " ***********钢筋分段坐标**********",
    "",
    "",
    "    钢筋几何类型号:    1",
    " 分段点      z 坐标(局部)   y 坐标(局部)",
    "    1             0.000          1.000",
    "    2             0.500          1.250",
    "    3             1.000          1.500",
    "    4             1.500          1.750",
    "    5             2.000          2.000",
    "    6             2.400          2.200",
    "    7             2.900          2.450",
    "    8             3.300          2.650",
};

}  // namespace varl::test
