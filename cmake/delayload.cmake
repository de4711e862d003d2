# Delay-loaded system libraries: a program names the DLLs it needs only after its window is up (the network, the
# sounds, the popups' GDI+, the shell); each is loaded at the first call into it instead of at process start, where
# every DLL and its dependencies cost the start-up its loading and initialisation (under Wine some 45 ms for the set
# below, a quarter of a one-window program's whole start).
#
# trelm_delay_load(<target> <name>...) makes a delay-import library lib<name>.a for each system import library
# lib<name>.a (its exports read with nm; functions only, a data export stays an ordinary import) and puts their
# folder first on the target's library path, so that "-l<name>" on the target's link line finds the delay-import
# library: the libraries that name the DLL need no change. The helper that loads a DLL at its first call is
# mingw-w64's libdelayimp.
function(trelm_delay_load target)
    set(dir ${CMAKE_BINARY_DIR}/delayload)
    file(MAKE_DIRECTORY ${dir})
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(kill_at --kill-at)
    else()
        set(kill_at)
    endif()
    foreach(name IN LISTS ARGN)
        set(out ${dir}/lib${name}.a)
        if(NOT EXISTS ${out})
            find_library(_trelm_implib_${name} NAMES lib${name}.a ${name} NO_CACHE REQUIRED)
            execute_process(COMMAND ${CMAKE_NM} -g ${_trelm_implib_${name}} OUTPUT_VARIABLE symbols
                            COMMAND_ERROR_IS_FATAL ANY)
            # Every import has its __imp_ pointer; a function also has its call thunk, a code symbol of its own.
            string(REGEX MATCHALL "[IT] [^\r\n]+" entries "${symbols}")
            set(pointers)
            set(thunks)
            foreach(entry IN LISTS entries)
                string(SUBSTRING "${entry}" 2 -1 symbol)
                if(entry MATCHES "^I __imp_")
                    string(REGEX REPLACE "^__imp_" "" symbol "${symbol}")
                    list(APPEND pointers "${symbol}")
                elseif(entry MATCHES "^T ")
                    list(APPEND thunks "${symbol}")
                endif()
            endforeach()
            list(REMOVE_DUPLICATES pointers)
            set(def "LIBRARY ${name}.dll\nEXPORTS\n")
            foreach(symbol IN LISTS pointers)
                if(NOT symbol IN_LIST thunks)
                    continue()
                endif()
                # i686 decorates with a leading underscore (and @n for stdcall, which --kill-at drops from the DLL's
                # name for it).
                if(CMAKE_SIZEOF_VOID_P EQUAL 4)
                    string(REGEX REPLACE "^_" "" symbol "${symbol}")
                endif()
                string(APPEND def "${symbol}\n")
            endforeach()
            file(WRITE ${dir}/${name}.def "${def}")
            execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${name}.def --dllname ${name}.dll
                                    ${kill_at} --output-delaylib ${out}
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
    target_link_directories(${target} BEFORE PRIVATE ${dir})
    target_link_libraries(${target} PRIVATE delayimp)
endfunction()
