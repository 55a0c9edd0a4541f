#include "analysis/model/bridge_model.h"

namespace varl::model {

std::array<std::int32_t, 2> creep_code_selector(std::int32_t ifcreep) {
    if (ifcreep >= 4) return {-2, ifcreep - 4};
    if (ifcreep == 2 || ifcreep == 3) return {-1, ifcreep - 2};
    return {1, ifcreep};
}

}  // namespace varl::model
