#include <cstdio>

int main() {
    std::puts("frontline");
    return 0;
}
