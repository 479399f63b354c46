namespace control {
int Version() { return 1; }
}
