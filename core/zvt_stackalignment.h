#pragma once
// Diagnostic for the movie decoder, whose vector code needs 16-byte aligned
// stack variables.

// 0 when a 16-byte aligned local lies on a 16-byte boundary; otherwise writes
// a line saying so to standard output and gives -1.
int check_stack_alignment();
