// The window host: a real SDL2 window showing the frame buffer and feeding the keyboard.
#include "platform/host.h"

bool WindowHostStart()
{
    return false;
}

void WindowHostTurn(HostTurn why)
{
    (void)why;
}

void WindowHostStop()
{
}
