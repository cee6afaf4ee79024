// Placeholder until the desktop backend lands.
int main() { return 0; }
