// Placeholder until the program flow is wired in.
int main() {
    return 0;
}
