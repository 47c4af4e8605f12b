// The floor of a hook call: a program that starts and ends.
int main()
{
    return 0;
}
