// Stand-in for a maintenance utility given as a program: it ends at once with 0.
int main() { return 0; }
