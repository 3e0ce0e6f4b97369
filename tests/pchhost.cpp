// Compiles nothing of its own: the target that owns the precompiled headers the tests reuse.
