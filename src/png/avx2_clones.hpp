// Compiles a function for AVX2 as well as for the default target, the copy chosen when the
// program loads, where the compiler can clone functions for targets (x86); elsewhere, as in
// WebAssembly, only the default is compiled.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define PNG_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PNG_AVX2_CLONES
#endif
