// Keeps the host library non-empty until its sources land.
int HostPlaceholder() { return 0; }
