// The game in its SDL window.
int main() { return 0; }
