# Warnings are errors everywhere; the sanitizer build adds ASan and UBSan.
set(ACADEMY_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)
# No fused multiply-add contraction: the same code gives the same results
# (pixels, physics) on every machine and with any -march.
set(ACADEMY_FP_FLAGS -ffp-contract=off)

set(ACADEMY_SAN_FLAGS "")
if(ACADEMY_SANITIZE)
  set(ACADEMY_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_definitions(ACADEMY_SANITIZE=1)
endif()
