// The PNG decoder and encoder, compiled once for the whole program: sprites decode with
// them, the window's screenshots encode with them, and the tests read back and write the
// images they check with the same two. Everyone else includes <stb_image.h> and
// <stb_image_write.h> for the declarations only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop
