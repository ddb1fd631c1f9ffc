# Warnings are errors everywhere; the sanitizer build adds ASan and UBSan.
set(MARROWFEN_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)
# No fused multiply-add contraction: the same code gives the same results
# (pixels, physics) on every machine and with any -march.
set(MARROWFEN_FP_FLAGS -ffp-contract=off)

set(MARROWFEN_SAN_FLAGS "")
if(MARROWFEN_SANITIZE)
  set(MARROWFEN_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_definitions(MARROWFEN_SANITIZE=1)
endif()
