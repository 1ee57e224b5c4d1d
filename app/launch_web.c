/* citygame in the browser: the page's program enters here. The page sends no signals, so the game
   runs at once with an interrupt mark that stays clear (the desktop's launcher is app/launch.c). */
#include <signal.h>

int citygame_main(int argc, char** argv, volatile sig_atomic_t* interrupted);

int main(int argc, char** argv) {
  static volatile sig_atomic_t never = 0;
  return citygame_main(argc, argv, &never);
}
