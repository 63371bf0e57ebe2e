// main.cpp: the sixrealms executable; hands the command line to the runner.
int main() { return 0; }
