#include <cstdio>

int main() {
    std::printf("%s %s\n", BIMBOP_PRODUCT_NAME, BIMBOP_VERSION);
    return 0;
}
