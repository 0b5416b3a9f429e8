// The vendalo executable: the application entry of the demo application.
int main(int argc, char** argv) { return 0; }
