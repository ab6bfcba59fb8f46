// The game on the virtual machine, driven by a key script.
int main() { return 0; }
