// Entry point of the game. The game application object will be driven from
// here once the frame exists: Initialize, Run, Quit, then exit code 0.
int main()
{
    return 0;
}
