// Keeps the launcher's core library non-empty until its sources land.
int PowerduskPlaceholder() { return 0; }
