// A program that ends through the desktop window's own exit question, answered by a person at the
// keyboard rather than by an answer file. It links no Qt itself: the window comes from the loadable
// library as in every analysis program, and the keys come from the library exit_keys (loaded with
// dlopen once the window exists), which presses them in the real dialog. EXIT_PROBE_ANSWER chooses
// the answer: "yes" (Enter on the question) or "no" (Escape, then the window is closed).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace {

int body() {
    void* keys = ::dlopen(EXIT_KEYS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (keys == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", EXIT_KEYS_LIBRARY, ::dlerror());
        return 1;
    }
    auto arm = reinterpret_cast<void (*)(bool)>(::dlsym(keys, "varl_test_arm_exit_keys"));
    if (arm == nullptr) return 1;
    const char* a = std::getenv("EXIT_PROBE_ANSWER");
    arm(a == nullptr || std::string(a) != "no");
    varl::show_status_text(varl::gbk("正在检查"), 20, 144, 90, 9, 15, 1);
    return 0;
}

}  // namespace

int main() {
    return varl::run_module(body);
}
