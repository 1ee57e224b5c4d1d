// citygame: the executable. It needs only the C library, catches SIGTERM and SIGINT from its
// preinit array (the first code of the program that runs, right after the loader has mapped the
// C library), and only then loads the game (libcitygame_game.so beside it, with the engine and its
// seventy-odd shared libraries, which take the loader some 3 to 30 ms) and runs it. A signal that
// arrives while the game loads is held in a flag the engine reads as its own interrupt mark
// (citygame_main), so the run still ends cleanly with exit 130 before its first frame.
//
// What stays open is the time before the preinit array: the kernel's exec and the loader mapping
// libc (and, in the sanitizer builds, the sanitizer runtime). A signal then gets the default
// action, as for any program (tests/app/interrupt_test.sh measures it).
#define _GNU_SOURCE  // memrchr
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static volatile sig_atomic_t gInterrupted = 0;

static void OnInterruptSignal(int sig) {
  (void)sig;
  gInterrupted = 1;
}

static void CatchInterrupts(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterruptSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, NULL);
  sigaction(SIGINT, &sa, NULL);
}
__attribute__((used, section(".preinit_array"))) static void (*const kCatchInterruptsFirst)(void) = CatchInterrupts;

typedef int (*GameMain)(int argc, char** argv, volatile sig_atomic_t* interrupted);

int main(int argc, char** argv) {
  // The library lies beside this executable, wherever the build or the install put it. The
  // folder comes from /proc/self/exe, not from "$ORIGIN" in dlopen's name: a sanitizer runtime
  // that wraps dlopen makes "$ORIGIN" its own folder.
  static const char kGame[] = "libcitygame_game.so";
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - sizeof kGame);
  char* slash = n > 0 ? memrchr(path, '/', (size_t)n) : NULL;
  if (slash) memcpy(slash + 1, kGame, sizeof kGame);
  else snprintf(path, sizeof path, "$ORIGIN/%s", kGame);
  void* game = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!game) {
    fprintf(stderr, "citygame: cannot load the game: %s\n", dlerror());
    return 1;
  }
  GameMain run = (GameMain)dlsym(game, "citygame_main");
  if (!run) {
    fprintf(stderr, "citygame: the game library has no citygame_main: %s\n", dlerror());
    return 1;
  }
  return run(argc, argv, &gInterrupted);
}
