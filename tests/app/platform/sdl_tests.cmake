# Tests of the SDL2 window and the terminal.
