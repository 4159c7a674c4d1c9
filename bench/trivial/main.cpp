// The baseline of the start-up benchmark: a trivial C++ program (iostream, one line).
#include <iostream>

int main() {
    std::cout << "hello\n";
}
