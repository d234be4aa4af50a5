// 64 KiB of code that traps wherever it is entered: placed after a module's
// code in one module, ahead of it in another, it moves the second one's
// functions to where the first one has traps.
asm(".pushsection .text\n"
    ".balign 4096\n"
    ".fill 65536, 1, 0xcc\n"
    ".popsection\n");
