// The headless backend for tests: keys from a queue, cells stay in the virtual screen.
#include "platform/forms/headless.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/forms/backend.h"

namespace merida::forms::headless {

namespace {

// More fallback keys than any run needs once its fed keys are gone: the code under
// test loops on keys it ignores (a prompt that waits for j or n while the test's
// fallback key is Esc, say). Fed keys do not count; a fuzz input may feed many.
constexpr int kKeyLimit = 10000;

class Headless : public Backend {
public:
    std::deque<int> keys;
    std::function<int()> wait;
    std::function<void()> presented;
    int read = 0, fallbacks = 0;

    void present(const ScreenImage&) override {
        if (presented) presented();
    }
    int readKey() override {
        ++read;
        if (!keys.empty()) {
            int k = keys.front();
            keys.pop_front();
            return k;
        }
        if (++fallbacks > kKeyLimit) {
            std::fprintf(stderr, "headless backend: more than %d fallback keys read; the code under test does not end\n",
                         kKeyLimit);
            std::abort();
        }
        if (wait) return wait();
        std::fprintf(stderr, "headless backend: a key was wanted but none was fed\n");
        std::abort();
    }
};

Headless& hb() {
    static Headless h;
    return h;
}

}  // namespace

void start(int rows) {
    initScreen(rows, 80);
    hb().keys.clear();
    hb().wait = nullptr;
    hb().presented = nullptr;
    hb().read = hb().fallbacks = 0;
    setBackend(&hb());
}

void feedKeys(std::initializer_list<int> keys) {
    for (int k : keys) hb().keys.push_back(k);
}

void feedText(std::string_view cp437) {
    for (char c : cp437) hb().keys.push_back(static_cast<unsigned char>(c));
}

void onWait(std::function<int()> handler) { hb().wait = std::move(handler); }
void onPresent(std::function<void()> handler) { hb().presented = std::move(handler); }
int keysRead() { return hb().read; }

}  // namespace merida::forms::headless
