; mixtest: the DOS test program of picture_mix_unpack. For n = 00, 01, ...
; while Pnn.BIN exists in the current folder: it reads that stream to offset 0
; of the segment CS + 6000h, fills the pixels' segment (CS + 7000h) and the
; palette table (DS:0E000h, 768 bytes) with 0A5h, calls picture_mix_unpack
; with DS:SI the stream, ES the pixels' segment, DS:BX the table and
; BP = 0C35Ah, and writes Onn.BIN (the 64000 pixels), Lnn.BIN (the table) and
; Rnn.BIN (words: SI, BP, DS, ES, SP after the call, SP before it, and the BIOS
; timer ticks the call took, 18.2 a second, from a tick's edge); then it sets
; the DAC with picture_mix_palette from the table, reads the 256 entries
; back through ports 3C7h and 3C9h and writes them as Dnn.BIN (768 bytes). The
; routine's tables stay where its default puts them (from CS + 1000h to
; CS + 5450h). Exit code 0 after the last case, 1 when a file cannot be
; handled.

        cpu     8086
        org     100h

start:  cld
        mov     ax, cs
        add     ax, 6000h
        mov     [streamseg], ax
        add     ax, 1000h
        mov     [outseg], ax

.case:  mov     dx, streamname          ; the next stream, or the end
        mov     ax, 3D00h
        int     21h
        jc      done
        mov     bx, ax
        push    ds
        mov     ds, [streamseg]
        xor     dx, dx
        mov     cx, 0E000h
        mov     ah, 3Fh
        int     21h
        pop     ds
        jc      fail
        mov     ah, 3Eh
        int     21h
        jc      fail

        mov     es, [outseg]            ; the pixels and the table: 0A5h
        xor     di, di
        mov     cx, 64000
        mov     al, 0A5h
        rep     stosb
        mov     es, [streamseg]
        mov     di, 0E000h
        mov     cx, 768
        rep     stosb

        xor     ax, ax                  ; wait for a tick's edge
        mov     es, ax
        mov     ax, [es:046Ch]
.edge:  cmp     ax, [es:046Ch]
        je      .edge
        mov     ax, [es:046Ch]
        mov     [ticks], ax
        mov     es, [outseg]
        mov     [cs:spbefore], sp
        mov     ds, [streamseg]
        xor     si, si
        mov     bx, 0E000h
        mov     bp, 0C35Ah
        call    picture_mix_unpack
        mov     [cs:after+0], si
        mov     [cs:after+2], bp
        mov     [cs:after+4], ds
        mov     [cs:after+6], es
        mov     [cs:after+8], sp
        mov     ax, cs
        mov     ds, ax
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:046Ch]
        sub     [ticks], ax
        neg     word [ticks]

        push    ds                      ; the DAC from the table, and back
        mov     ds, [streamseg]
        mov     si, 0E000h
        call    picture_mix_palette
        pop     ds
        mov     dx, 3C7h
        xor     al, al
        out     dx, al
        mov     dx, 3C9h
        mov     di, dac
        mov     cx, 768
.dac:   in      al, dx
        mov     [di], al
        inc     di
        loop    .dac
        mov     byte [outname], 'D'
        mov     ax, cs
        mov     dx, dac
        mov     cx, 768
        call    writefile

        mov     byte [outname], 'O'
        mov     ax, [outseg]
        xor     dx, dx
        mov     cx, 64000
        call    writefile
        mov     byte [outname], 'L'
        mov     ax, [streamseg]
        mov     dx, 0E000h
        mov     cx, 768
        call    writefile
        mov     byte [outname], 'R'
        mov     ax, cs
        mov     dx, after
        mov     cx, 14
        call    writefile

        inc     byte [streamname+2]     ; the next number
        inc     byte [outname+2]
        cmp     byte [streamname+2], '9'
        jbe     .case
        mov     byte [streamname+2], '0'
        mov     byte [outname+2], '0'
        inc     byte [streamname+1]
        inc     byte [outname+1]
        jmp     .case

done:   mov     ax, 4C00h
        int     21h
fail:   mov     ax, 4C01h
        int     21h

; writefile: creates the file named at outname and writes CX bytes of AX:DX
writefile:
        push    ax
        push    cx
        push    dx
        mov     dx, outname
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      fail
        mov     bx, ax
        pop     dx
        pop     cx
        pop     ax
        push    ds
        mov     ds, ax
        mov     ah, 40h
        int     21h
        pop     ds
        jc      fail
        cmp     ax, cx
        jne     fail
        mov     ah, 3Eh
        int     21h
        jc      fail
        ret

%include "picture_mix_unpack.asm"

        align   2
streamseg   dw  0
outseg      dw  0
after       times 5 dw 0
spbefore    dw  0
ticks       dw  0
streamname  db  'P00.BIN', 0
outname     db  'O00.BIN', 0
dac         times 768 db 0
