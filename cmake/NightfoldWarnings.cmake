# Warnings are on and kept clean for all of our own targets.
function(nightfold_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
