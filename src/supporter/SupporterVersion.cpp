// Placeholder translation unit until the first supporter module lands.
namespace supporter {
int Version() { return 1; }
}
