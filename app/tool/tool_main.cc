// vendalo-tool: the developers' tool.
int main(int argc, char** argv) { return 0; }
