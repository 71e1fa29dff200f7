// A shared object that is not one of the program's modules: it exports a
// function, but not the module entry.
extern "C" __attribute__((visibility("default"))) int kt_something_else()
{
    return 1;
}
