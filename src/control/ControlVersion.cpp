namespace control {
int Version() {
    return 1;
}
} // namespace control
