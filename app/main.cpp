#include <iostream>

int main() {
  std::cout << "Zandrel 1.8: the window is not there yet.\n";
  return 0;
}
