// MervaloPro: the multiple-document picture editor.
#include "app/MainWindow_start.h"

int main(int argc, char** argv) { return app::MervaloMain(argc, argv); }
