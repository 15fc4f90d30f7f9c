// The pictures' library needs one source of its own; the pictures are its resources.
namespace zorvak_res {
int anchor = 0;
}
