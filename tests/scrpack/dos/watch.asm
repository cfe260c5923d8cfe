; watch: what the DOS tests read back of a viewer. Built two ways:
;   nasm -f bin -o WATCH.COM watch.asm      stays resident and takes over INT 16h: the first
;       key wait of a program (AH 00h or 10h) saves the screen memory B800h:0000h-0F9Fh to
;       SHOWN.BIN and the video state to STATE.BIN in the current folder, then returns Enter.
;   nasm -f bin -DAFTER -o AFTER.COM watch.asm   saves the video state to AFTER.BIN and ends.
; The video state, 4 bytes: the BIOS video mode (40h:49h), the cursor shape (40h:60h, a word:
; start line in the high byte, bit 5 set when hidden) and the attribute controller's mode
; control register (bit 3 set: attribute bit 7 blinks; clear: bright backgrounds).

        cpu     8086
        org     100h

%ifdef AFTER
        call    take_state
        mov     dx, after_name
        mov     si, state
        mov     cx, 4
        call    save
        ret
after_name db 'AFTER.BIN', 0
%else
        jmp     install

old_int16 dd    0

key_wait:
        cmp     ah, 00h
        je      .watch
        cmp     ah, 10h
        je      .watch
        jmp     far [cs:old_int16]
.watch:
        push    bx
        push    cx
        push    dx
        push    si
        push    ds
        push    es
        push    cs
        pop     ds
        call    take_state
        mov     dx, state_name
        mov     si, state
        mov     cx, 4
        call    save
        mov     ax, 0B800h              ; the screen: DS:SI = B800h:0000h
        push    ds
        mov     dx, shown_name
        xor     si, si
        mov     cx, 4000
        mov     es, ax                  ; save reads DS:SI, so DS changes after the name
        call    save_screen
        pop     ds
        pop     es
        pop     ds
        pop     si
        pop     dx
        pop     cx
        pop     bx
        mov     ax, 1C0Dh               ; Enter
        iret

shown_name db 'SHOWN.BIN', 0
state_name db 'STATE.BIN', 0

; Creates the file named at DS:DX and writes CX bytes from ES:SI (the screen) to it.
save_screen:
        push    cx
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        pop     cx
        jc      .done
        xchg    bx, ax
        push    ds
        push    es
        pop     ds
        mov     dx, si
        mov     ah, 40h
        int     21h
        pop     ds
        mov     ah, 3Eh
        int     21h
.done:
        ret
%endif

state   times 4 db 0

; The video state into state.
take_state:
        push    es
        mov     ax, 40h
        mov     es, ax
        mov     al, [es:49h]
        mov     [state], al
        mov     ax, [es:60h]
        mov     [state + 1], ax
        pop     es
        mov     dx, 3DAh                ; the attribute controller to its index
        in      al, dx
        mov     dx, 3C0h
        mov     al, 30h                 ; register 10h, the display left on
        out     dx, al
        inc     dx
        in      al, dx
        mov     [state + 3], al
        mov     dx, 3DAh
        in      al, dx
        mov     dx, 3C0h
        mov     al, 20h
        out     dx, al
        ret

; Creates the file named at DS:DX and writes CX bytes from DS:SI to it.
save:
        push    cx
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        pop     cx
        jc      .done
        xchg    bx, ax
        mov     dx, si
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.done:
        ret

%ifndef AFTER
install:
        mov     ax, 3516h
        int     21h
        mov     [old_int16], bx
        mov     [old_int16 + 2], es
        mov     ax, 2516h
        mov     dx, key_wait
        int     21h
        mov     dx, install + 15        ; keep everything before install
        mov     cl, 4
        shr     dx, cl
        mov     ax, 3100h
        int     21h
%endif
