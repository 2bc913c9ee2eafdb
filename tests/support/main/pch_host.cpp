// Holds the precompiled headers that every test program reuses; it runs no test.
int main() {
    return 0;
}
