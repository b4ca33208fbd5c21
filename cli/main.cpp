#include <cstdio>
int main() { std::fputs("usage: vardel-cli COMMAND ...\n", stderr); return 2; }
