; DOSSHOW.COM: the reference DOS console for the capture tests.
; Shows IN.ANS through DOS character output (service 02h) exactly as the
; capture does: the screen is cleared first, a byte 1Ah or the end of the file
; ends the display, and a byte 0Ch clears the screen and is sent as 0Dh.
; Then it saves the 4000 bytes at B800:0000 to OUT.BIN and ends with code 0
; (any failed file operation ends it with code 1 and no OUT.BIN).
        org     100h

start:  mov     ax, 3D00h               ; open IN.ANS for reading
        mov     dx, inName
        int     21h
        jc      fail
        mov     [hIn], ax
        call    clearScreen

readBlock:
        mov     ah, 3Fh                 ; read up to 1024 bytes
        mov     bx, [hIn]
        mov     cx, 1024
        mov     dx, block
        int     21h
        jc      fail
        or      ax, ax
        jz      saveScreen              ; end of file counts as 1Ah
        mov     cx, ax
        mov     si, block

nextByte:
        lodsb
        cmp     al, 1Ah
        je      saveScreen
        cmp     al, 0Ch
        jne     sendByte
        call    clearScreen
        mov     al, 0Dh
sendByte:
        mov     dl, al
        mov     ah, 02h                 ; character output to standard output
        int     21h
        loop    nextByte
        jmp     readBlock

saveScreen:
        mov     ah, 3Ch                 ; create OUT.BIN
        xor     cx, cx
        mov     dx, outName
        int     21h
        jc      fail
        mov     bx, ax
        push    ds
        mov     ax, 0B800h
        mov     ds, ax
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 40h                 ; write the screen memory
        int     21h
        pop     ds
        jc      fail
        cmp     ax, 4000
        jne     fail
        mov     ah, 3Eh
        int     21h
        jc      fail
        mov     ax, 4C00h
        int     21h

fail:   mov     ax, 4C01h
        int     21h

clearScreen:                            ; BIOS scroll window up over 80x25, cursor home
        push    ax
        push    bx
        push    cx
        push    dx
        mov     ax, 0600h
        mov     bh, 07h
        xor     cx, cx
        mov     dx, 184Fh
        int     10h
        mov     ah, 02h
        xor     bh, bh
        xor     dx, dx
        int     10h
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

inName  db      "IN.ANS", 0
outName db      "OUT.BIN", 0
hIn     dw      0
block   times 1024 db 0
